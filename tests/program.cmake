# Some of the game's tests run the real program (build/glimmet): build it with them.
add_dependencies(game_tests glimmet)

add_test(NAME glimmet_log_switch
  COMMAND ${CMAKE_COMMAND} -DGLIMMET=$<TARGET_FILE:glimmet> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/logswitch
          -DDEBUG_BUILD=${GLIMMET_DEBUG_BUILD}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/apps/glimmet/LogSwitch.cmake)
