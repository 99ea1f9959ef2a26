# Where a run starts: --level N starts in town N and moves the save there; a scene that cannot be
# played on its own and a bad level are refused with a message and exit status 2.
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
file(REMOVE_RECURSE ${OUT}_data)

run_game(${OUT}_level.json --headless --frames 300 --fixed-dt 0.02 --level 2 --data-dir ${OUT}_data)
expect_json(${OUT}_level.json Town2 loaded_scenes 1)
expect_json(${OUT}_level.json 1 level)
# The next run on that save goes on in town 2.
run_game(${OUT}_again.json --headless --frames 300 --fixed-dt 0.02 --data-dir ${OUT}_data)
expect_json(${OUT}_again.json Town2 loaded_scenes 1)

function(expect_refused what)
  execute_process(COMMAND ${GAME} ${ARGN} --data-dir ${OUT}_refused RESULT_VARIABLE rc OUTPUT_QUIET
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "${what}")
    message(FATAL_ERROR "zdgame ${ARGN}: exit ${rc}, expected 2 with '${what}'; said: ${err}")
  endif()
endfunction()
expect_refused("scene 'Town3' has no camera and cannot be played on its own" --offscreen --frames 3 --scene Town3)
expect_refused("--level needs a town number" --headless --frames 3 --level 0)
expect_refused("--level needs a town number" --headless --frames 3 --level two)
expect_refused("--quality needs high, low or auto" --headless --frames 3 --quality best)
