# The rivals' settings as a player uses them, driven by an input script: on the game screen the
# settings are opened, the ghost and the board switched off and the pop-up closed with the device's
# back button; the ghost hides and the board goes at once, and a second run on the same data folder
# starts with both still off.
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
file(REMOVE_RECURSE ${OUT}_data)
file(WRITE ${OUT}.input "# the ghost and the board off in the settings, back closes the pop-up
3.0 tap TopBar/SettingsButton
4.0 tap GhostRow/Toggle
4.5 tap BoardRow/Toggle
5.0 back
")

run_game(${OUT}_1.json --headless --frames 420 --input-script ${OUT}.input --data-dir ${OUT}_data)
expect_json(${OUT}_1.json 0 input_script_failures)
expect_json(${OUT}_1.json 4 input_script_done)
expect_json(${OUT}_1.json 0 popups_open)
expect_json(${OUT}_1.json OFF rivals ghost_enabled)
expect_json(${OUT}_1.json OFF rivals board_enabled)
expect_json(${OUT}_1.json OFF rivals board_shown)
expect_json(${OUT}_1.json OFF rivals ghost visible)

run_game(${OUT}_2.json --headless --frames 120 --data-dir ${OUT}_data)
expect_json(${OUT}_2.json OFF rivals ghost_enabled)
expect_json(${OUT}_2.json OFF rivals board_enabled)
expect_json(${OUT}_2.json OFF rivals board_shown)
expect_json(${OUT}_2.json OFF rivals ghost visible)

# A damaged run in the data folder (cut off half way, as a write that was interrupted leaves it):
# a clear line in the log, the town plays, and the ghost is the built-in one.
file(REMOVE_RECURSE ${OUT}_damaged)
file(MAKE_DIRECTORY ${OUT}_damaged/GhostData)
file(READ ${CMAKE_CURRENT_LIST_DIR}/../../content/GhostData/Track_l1_g0.bytes whole)
string(SUBSTRING "${whole}" 0 5000 cut)
file(WRITE ${OUT}_damaged/GhostData/Track_l1_own_g0.bytes "${cut}")
execute_process(COMMAND ${GAME} --headless --frames 300 --data-dir ${OUT}_damaged --report ${OUT}_3.json
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the game exited with ${rc} over a damaged run")
endif()
string(FIND "${out}${err}" "Track_l1_own_g0.bytes: not valid JSON (truncated or damaged)" said)
if(said LESS 0)
  message(FATAL_ERROR "the damaged run was not reported in the log")
endif()
expect_json(${OUT}_3.json Town1 loaded_scenes 1)
expect_json(${OUT}_3.json 0 rivals own_runs)
expect_json(${OUT}_3.json shipped rivals ghost source)
