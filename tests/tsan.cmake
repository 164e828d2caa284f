# Under TSan the game's threaded tests (start-up work, the loading screen put up first, frames
# while the network is slow) move out of game_tests into a program of their own,
# game_threads_tests: the TSan build then compiles five test files of the game rather than all of
# them. The files are found by name wherever they sit under tests/game; a name that is not found
# stops the configure, so that no test silently leaves the TSan run.
if(GLIMMET_TSAN)
  set(threaded StartUpWorkTest GameSpritesTest LoadingFirstTest StartUpFramesTest LocationFramesTest)
  file(GLOB_RECURSE game_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/game/*.cpp)
  set(srcs "")
  foreach(name IN LISTS threaded)
    set(found ${game_test_sources})
    list(FILTER found INCLUDE REGEX "/${name}\\.cpp$")
    if(NOT found)
      message(FATAL_ERROR "tests/tsan.cmake: no ${name}.cpp under tests/game")
    endif()
    list(APPEND srcs ${found})
  endforeach()
  get_target_property(game_srcs game_tests SOURCES)
  list(REMOVE_ITEM game_srcs ${srcs})
  set_target_properties(game_tests PROPERTIES SOURCES "${game_srcs}")
  add_executable(game_threads_tests ${srcs})
  target_link_libraries(game_threads_tests PRIVATE game GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(game_threads_tests PRIVATE ${HTTPLIB_INCLUDE_DIR})
  target_compile_definitions(game_threads_tests PRIVATE
    GLIMMET_SOURCE_DIR="${PROJECT_SOURCE_DIR}" GLIMMET_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_dependencies(game_threads_tests test_assets)
  gtest_discover_tests(game_threads_tests DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS game_threads_tests ENVIRONMENT "${GLIMMET_TEST_OFFLINE}")
endif()
