# Helpers of the whole-app checks: run the game with a report, read and check the report's figures.

# Runs GAME with the given flags and `--report report`; a non-zero exit fails the check.
function(run_game report)
  execute_process(COMMAND ${GAME} ${ARGN} --report ${report} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "zdgame ${ARGN} exited with ${rc}")
  endif()
endfunction()

# Fails unless the report's value at the JSON path (the remaining arguments) is `expected`.
function(expect_json report expected)
  file(READ ${report} text)
  string(JSON value ERROR_VARIABLE err GET "${text}" ${ARGN})
  if(err OR NOT "${value}" STREQUAL "${expected}")
    message(FATAL_ERROR "${report}: ${ARGN} = '${value}' (${err}), expected '${expected}'")
  endif()
endfunction()

# Sets `out` to the report's value at the JSON path; a missing one fails the check.
function(json_get out report)
  file(READ ${report} text)
  string(JSON value ERROR_VARIABLE err GET "${text}" ${ARGN})
  if(err)
    message(FATAL_ERROR "${report}: no ${ARGN} (${err})")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
