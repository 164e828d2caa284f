# The glimmet program itself: exit codes that only the whole process shows.
add_test(NAME glimmet_screenshot_unwritable
  COMMAND ${CMAKE_COMMAND} -DGLIMMET=$<TARGET_FILE:glimmet> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/cli
          -P ${CMAKE_CURRENT_SOURCE_DIR}/apps/glimmet/ScreenshotUnwritable.cmake)

add_test(NAME glimmet_data_dir_unusable
  COMMAND ${CMAKE_COMMAND} -DGLIMMET=$<TARGET_FILE:glimmet> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/datadir
          -P ${CMAKE_CURRENT_SOURCE_DIR}/apps/glimmet/DataDirUnusable.cmake)
