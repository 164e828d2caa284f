# The first run takes its language from the desktop locale and stores it; later runs keep the
# stored one whatever the locale says then.
file(REMOVE_RECURSE ${WORK})

function(launch dir lang)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=LC_ALL --unset=LC_MESSAGES --unset=LANGUAGE
            LANG=${lang} ${GLIMMET} --headless --frames 3 --seed 1 --data-dir ${WORK}/${dir}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "LANG=${lang}: exit code ${code}\n${out}${err}")
  endif()
endfunction()

function(expect dir language)
  file(STRINGS ${WORK}/${dir}/prefs.txt stored REGEX "^s\tmy_language\t")
  if(NOT stored STREQUAL "s\tmy_language\t${language}")
    message(FATAL_ERROR "${dir}: stored \"${stored}\", expected my_language = ${language}")
  endif()
endfunction()

launch(german de_DE.UTF-8)
expect(german German)
launch(japanese ja_JP.UTF-8)
expect(japanese English)
launch(russian ru_RU.UTF-8)
expect(russian Russian)
launch(german fr_FR.UTF-8)
expect(german German)
launch(german C)
expect(german German)
file(REMOVE_RECURSE ${WORK})
