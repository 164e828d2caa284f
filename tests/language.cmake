# The language of a first run and of later runs, with the real program and locale.
add_test(NAME glimmet_first_run_language
  COMMAND ${CMAKE_COMMAND} -DGLIMMET=$<TARGET_FILE:glimmet> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/language
          -P ${CMAKE_CURRENT_SOURCE_DIR}/apps/glimmet/FirstRunLanguage.cmake)
