# A screenshot that cannot be written fails the run (exit 1) and is not reported as written.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${GLIMMET} --headless --frames 3 --seed 1 --data-dir ${WORK}/data
          --screenshot ${WORK}/no-such-folder/shot.png
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 1)
  message(FATAL_ERROR "exit code ${code}, expected 1\n${out}${err}")
endif()
if("${out}${err}" MATCHES "screenshot written")
  message(FATAL_ERROR "a failed screenshot was reported as written:\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "not written")
  message(FATAL_ERROR "the failure was not logged:\n${out}${err}")
endif()
file(REMOVE_RECURSE ${WORK})
