# The long runs, labelled "soak": out of the quick test run, run by `ctest --preset asan-soak`
# (and in CI). In the ASan build LeakSanitizer checks at exit; any report fails the test.
add_executable(game_player_soak ${CMAKE_CURRENT_SOURCE_DIR}/soak/AutoplaySoak.cpp)
target_link_libraries(game_player_soak PRIVATE game_player)
add_dependencies(game_player_soak test_assets)
add_test(NAME game_player_soak COMMAND game_player_soak)
# The allocator's quarantine would hold freed memory and read as growth.
set_tests_properties(game_player_soak PROPERTIES LABELS soak TIMEOUT 1800
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=0:thread_local_quarantine_size_kb=0;${GLIMMET_TEST_OFFLINE}")

# Random play on the board with its invariants checked every frame.
add_executable(game_board_soak ${CMAKE_CURRENT_SOURCE_DIR}/soak/BoardSoak.cpp)
target_link_libraries(game_board_soak PRIVATE game GTest::gtest GTest::gtest_main)
target_include_directories(game_board_soak PRIVATE ${PROJECT_SOURCE_DIR})
add_test(NAME game_board_soak COMMAND game_board_soak)
set_tests_properties(game_board_soak PROPERTIES LABELS soak TIMEOUT 1800)

# Bit flips on the saved stores, with and without their check records.
add_executable(game_storage_soak ${CMAKE_CURRENT_SOURCE_DIR}/soak/StorageSoak.cpp)
target_link_libraries(game_storage_soak PRIVATE game GTest::gtest GTest::gtest_main)
target_include_directories(game_storage_soak PRIVATE ${PROJECT_SOURCE_DIR})
add_test(NAME game_storage_soak COMMAND game_storage_soak)
set_tests_properties(game_storage_soak PROPERTIES LABELS soak TIMEOUT 1800)
