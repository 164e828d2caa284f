# A --data-dir that cannot hold the game's files is a command-line error (exit 2, said on
# stderr); a missing one is made. Two fresh data folders started back to back get different
# level lists (the seed is not the clock's second).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/a-file "not a folder")
foreach(dir ${WORK}/a-file ${WORK}/a-file/below)
  foreach(command "" "levels;dump")
    execute_process(COMMAND ${GLIMMET} ${command} --headless --frames 1 --data-dir ${dir}
      RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(command STREQUAL "levels;dump")
      execute_process(COMMAND ${GLIMMET} levels dump --data-dir ${dir}
        RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    endif()
    if(NOT code EQUAL 2 OR NOT err MATCHES "--data-dir")
      message(FATAL_ERROR "${command} --data-dir ${dir}: exit ${code}, expected 2\n${out}${err}")
    endif()
  endforeach()
endforeach()
foreach(run one two)
  execute_process(COMMAND ${GLIMMET} --headless --frames 2 --data-dir ${WORK}/new/${run}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "a missing data folder: exit ${code}\n${out}${err}")
  endif()
endforeach()
file(READ ${WORK}/new/one/DataFile/MapDataBrelo2.dat one HEX)
file(READ ${WORK}/new/two/DataFile/MapDataBrelo2.dat two HEX)
if(one STREQUAL two)
  message(FATAL_ERROR "two fresh data folders got the same level list")
endif()
file(REMOVE_RECURSE ${WORK})
