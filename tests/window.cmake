# A real window on a virtual X display (Xvfb, started by the test; Mesa's software GL): resized
# from outside, it must show what a window opened at that size shows. Labelled "window", out of
# the quick run (about a minute under ASan): ctest --preset asan-window, which scripts/test runs.
# Skipped where there is no Xvfb.
find_package(X11 REQUIRED)
file(GLOB window_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/window/*.cpp)
add_executable(window_tests ${window_test_sources})
target_link_libraries(window_tests PRIVATE game_player X11::X11 GTest::gtest GTest::gtest_main)
target_include_directories(window_tests PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(window_tests test_assets)
gtest_discover_tests(window_tests DISCOVERY_TIMEOUT 60
  PROPERTIES LABELS window TIMEOUT 600 ENVIRONMENT "${GLIMMET_TEST_OFFLINE}")
