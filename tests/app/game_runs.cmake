# The whole game from the Boot scene, as a player starts it: two headless runs on one data folder
# (first boot, second boot), then an offscreen run with a screenshot of the game screen.
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
file(REMOVE_RECURSE ${OUT}_data ${OUT}_shot_data)

# First boot: the main scene and the first stage load, the player-created event goes out once.
run_game(${OUT}_1.json --headless --frames 300 --fixed-dt 0.02 --data-dir ${OUT}_data)
expect_json(${OUT}_1.json MainScene loaded_scenes 0)
expect_json(${OUT}_1.json Town1 loaded_scenes 1)
expect_json(${OUT}_1.json 1 analytics player_created)
expect_json(${OUT}_1.json 1 boot_count)
expect_json(${OUT}_1.json GameScreen screens 0)
expect_json(${OUT}_1.json 1 events GameStarted)
# Second boot on the same folder: counted, and no second player-created event.
run_game(${OUT}_2.json --headless --frames 300 --fixed-dt 0.02 --data-dir ${OUT}_data)
expect_json(${OUT}_2.json 2 boot_count)
file(STRINGS ${OUT}_data/analytics.jsonl created REGEX "\"player_created\"")
list(LENGTH created n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "analytics.jsonl holds ${n} player_created events, expected 1")
endif()
file(STRINGS ${OUT}_data/analytics.jsonl started REGEX "\"game_level_progress\".*\"start\"")
list(LENGTH started n)
if(n LESS 1)
  message(FATAL_ERROR "analytics.jsonl holds no game_level_progress start")
endif()

# Offscreen: by frame 119 the splash is over and the game screen shows over the stage.
file(REMOVE ${OUT}_game.png)
run_game(${OUT}_3.json --offscreen --frames 120 --screenshot ${OUT}_game.png --at-frame 119
         --data-dir ${OUT}_shot_data)
expect_json(${OUT}_3.json GameScreen screens 0)
if(NOT EXISTS ${OUT}_game.png)
  message(FATAL_ERROR "no screenshot written")
endif()
