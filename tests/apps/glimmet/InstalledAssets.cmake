# The installed program (bin/glimmet, share/glimmet/assets under a scratch prefix), run from
# another folder without GLIMMET_ASSETS, finds its assets; with them gone it says where it looked.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/elsewhere)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cmake --install: exit code ${code}\n${out}${err}")
endif()
if(NOT EXISTS ${WORK}/prefix/share/glimmet/assets/localization/terms.tsv)
  message(FATAL_ERROR "the terms file was not installed:\n${out}")
endif()

function(run_installed result)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=GLIMMET_ASSETS
            ${WORK}/prefix/bin/glimmet --headless --log --frames 3 --seed 1 --data-dir ${WORK}/data
    WORKING_DIRECTORY ${WORK}/elsewhere
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "installed glimmet: exit code ${code}\n${err}")
  endif()
  set(${result} "${err}" PARENT_SCOPE)
endfunction()

run_installed(err)
if(err MATCHES "no assets folder found|cannot read terms file")
  message(FATAL_ERROR "the installed program did not find its assets:\n${err}")
endif()

file(REMOVE_RECURSE ${WORK}/prefix/share)
run_installed(err)
if(NOT err MATCHES "no assets folder found: none at [^\n]*/prefix/bin/assets or [^\n]*/prefix/share/glimmet/assets; set GLIMMET_ASSETS")
  message(FATAL_ERROR "without its assets the program did not say where it looked:\n${err}")
endif()
file(REMOVE_RECURSE ${WORK})
