# Runs a built generator tool into OUT_DIR and fails when any output differs from the committed file.
file(REMOVE_RECURSE "${OUT_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}")
execute_process(COMMAND "${TOOL}" --out-dir "${OUT_DIR}" WORKING_DIRECTORY "${SOURCE_ROOT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "generator ${TOOL} failed (${rc})")
endif()
foreach(output IN LISTS OUTPUTS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT_DIR}/${output}" "${SOURCE_ROOT}/${output}"
        RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        message(FATAL_ERROR "${output} is out of date: re-run the tool with --out-dir . and commit the result")
    endif()
endforeach()
