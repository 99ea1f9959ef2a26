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
