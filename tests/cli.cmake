# The glimmet program itself: exit codes that only the whole process shows.
add_test(NAME glimmet_screenshot_unwritable
  COMMAND ${CMAKE_COMMAND} -DGLIMMET=$<TARGET_FILE:glimmet> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/cli
          -P ${CMAKE_CURRENT_SOURCE_DIR}/apps/glimmet/ScreenshotUnwritable.cmake)

add_test(NAME glimmet_data_dir_unusable
  COMMAND ${CMAKE_COMMAND} -DGLIMMET=$<TARGET_FILE:glimmet> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/datadir
          -P ${CMAKE_CURRENT_SOURCE_DIR}/apps/glimmet/DataDirUnusable.cmake)

# cmake --install to a scratch prefix: the installed program finds its assets from anywhere.
add_test(NAME glimmet_installed_assets
  COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/installed
          -P ${CMAKE_CURRENT_SOURCE_DIR}/apps/glimmet/InstalledAssets.cmake)
