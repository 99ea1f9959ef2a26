# A generated town comes back: the first run starts in level 4 made from seed 77, the bot plays it for
# half a minute of game time and the game quits; a second run on that save, with no flags, plays on
# until the process is killed outright a few seconds in (too soon to finish a town); the third
# launch loads the same town again, level 4 from seed 77.
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
file(REMOVE_RECURSE ${OUT}_data)

run_game(${OUT}_first.json --headless --autoplay --fixed-dt 0.02 --frames 1500 --level 4 --town-seed 77
         --data-dir ${OUT}_data)
expect_json(${OUT}_first.json Town4@77 towns 0 scene)

# Killed (the timeout kills it) long before its frames run out.
execute_process(COMMAND ${GAME} --headless --autoplay --fixed-dt 0.02 --frames 10000000 --data-dir ${OUT}_data
                TIMEOUT 3 RESULT_VARIABLE rc OUTPUT_QUIET ERROR_FILE ${OUT}_killed.log)
if(rc EQUAL 0)
  message(FATAL_ERROR "the second run ended by itself (${rc}) instead of being killed")
endif()

run_game(${OUT}_again.json --headless --fixed-dt 0.02 --frames 300 --data-dir ${OUT}_data)
expect_json(${OUT}_again.json 3 level)
expect_json(${OUT}_again.json Town4@77 towns 0 scene)
expect_json(${OUT}_again.json 77 towns 0 seed)
expect_json(${OUT}_again.json ON towns 0 generated)
json_get(theme ${OUT}_again.json towns 0 theme)
json_get(blocks ${OUT}_again.json towns 0 blocks)
if(blocks LESS 1)
  message(FATAL_ERROR "the town made again has ${blocks} blocks")
endif()
message(STATUS "level 4, seed 77 came back after a quit and a kill: ${theme}, ${blocks} blocks")
