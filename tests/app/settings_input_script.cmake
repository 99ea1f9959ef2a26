# The settings as a player uses them, driven by an input script: on the game screen the settings
# button is tapped, the music toggled off and the pop-up closed with the device's back button; a
# second run on the same data folder starts with the music still off.
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
file(REMOVE_RECURSE ${OUT}_data)
file(WRITE ${OUT}.input "# open the settings from the game screen, music off, back closes the pop-up
3.0 tap TopBar/SettingsButton
4.0 tap MusicRow/Toggle
5.0 back
")

run_game(${OUT}_1.json --headless --frames 420 --input-script ${OUT}.input --data-dir ${OUT}_data)
expect_json(${OUT}_1.json 0 input_script_failures)
expect_json(${OUT}_1.json 3 input_script_done)
expect_json(${OUT}_1.json OFF music_enabled)
expect_json(${OUT}_1.json ON sfx_enabled)
expect_json(${OUT}_1.json 0 popups_open)
expect_json(${OUT}_1.json GameScreen screens 0)

run_game(${OUT}_2.json --headless --frames 120 --data-dir ${OUT}_data)
expect_json(${OUT}_2.json OFF music_enabled)
expect_json(${OUT}_2.json ON sfx_enabled)
