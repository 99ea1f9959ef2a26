# The whole loop through the touch controls only: from a fresh data folder the autoplay bot plays
# the first town for at most ten minutes of game time (it steers with the stick and taps the shop's
# buttons); the level must be complete by then, every swallowed piece paid as one unit of cash,
# the cash never below zero, and the saved level advanced, so that a second run starts in the next town.
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
file(REMOVE_RECURSE ${OUT}_data)

# 30,000 frames of 0.02 s: ten minutes of play.
run_game(${OUT}_1.json --headless --autoplay --fixed-dt 0.02 --frames 30000 --data-dir ${OUT}_data)
json_get(first ${OUT}_1.json level_complete 0 level)
json_get(seconds ${OUT}_1.json level_complete 0 seconds)
if(NOT first EQUAL 0)
  message(FATAL_ERROR "the first level completed was ${first}, not the first town")
endif()
if(seconds GREATER 600)
  message(FATAL_ERROR "town 1 took ${seconds} s of game time")
endif()
json_get(swallowed ${OUT}_1.json rubble_swallowed)
json_get(earned ${OUT}_1.json cash_earned)
json_get(spent ${OUT}_1.json cash_spent)
json_get(banked ${OUT}_1.json cash_banked)
json_get(coins ${OUT}_1.json coins)
json_get(lowest ${OUT}_1.json cash_lowest)
json_get(cash ${OUT}_1.json cash)
json_get(level ${OUT}_1.json level)
json_get(speed ${OUT}_1.json upgrades SPEED)
json_get(carried ${OUT}_1.json creature pieces)
json_get(left ${OUT}_1.json rubble_left_in_towns)
# every piece is paid when vomited: the rest is in the belly, or was when its town was completed
math(EXPR accounted "${earned} + ${carried} + ${left}")
if(NOT accounted EQUAL swallowed)
  message(FATAL_ERROR "${swallowed} pieces swallowed, but ${earned} paid + ${carried} carried + ${left} left in towns")
endif()
if(lowest LESS 0 OR cash LESS 0)
  message(FATAL_ERROR "cash went below zero (lowest ${lowest}, at the end ${cash})")
endif()
math(EXPR balance "${earned} - ${spent} - ${banked}")
if(NOT balance EQUAL cash)
  message(FATAL_ERROR "earned ${earned} - spent ${spent} - banked ${banked} is not the cash left, ${cash}")
endif()
if(NOT coins EQUAL banked)
  message(FATAL_ERROR "the bank holds ${coins} coins, but ${banked} cash was left over at the towns' ends")
endif()
if(level LESS 1 OR speed LESS 1)
  message(FATAL_ERROR "the saved level is ${level} after the run (speed bought ${speed} times)")
endif()
message(STATUS "town 1 complete at ${seconds} s: ${swallowed} pieces, ${earned} earned, ${spent} spent")

# No frame of play searched every object (shop visits, markers, the bot itself): what play needs is
# registered once.
expect_json(${OUT}_1.json 0 object_searches in_play)

# The town was heard: every one of its sounds played, and however many blocks broke at once no voice
# had to be cut off for another; the menu's loop took over at the level's end and the town's again.
foreach(sound BlockBreak RubbleGulp Vomit ShopClap TallyTick UpgradeButton)
  json_get(played ${OUT}_1.json sounds played ${sound})
  if(played LESS 1)
    message(FATAL_ERROR "the sound ${sound} never played in a level's play")
  endif()
endforeach()
expect_json(${OUT}_1.json 0 sounds voices_stolen)
json_get(musicStarts ${OUT}_1.json music_starts)
if(musicStarts LESS 2)
  message(FATAL_ERROR "the music started ${musicStarts} times: it did not change with the screens")
endif()

# The second run picks up where the first left: the next town (the bot may have finished town 2
# too in its ten minutes; level N is town N + 1 for the first three).
run_game(${OUT}_2.json --headless --frames 600 --data-dir ${OUT}_data)
json_get(level2 ${OUT}_2.json level)
json_get(scene ${OUT}_2.json loaded_scenes 1)
math(EXPR town "${level} + 1")
if(level GREATER 2)
  message(FATAL_ERROR "the first run completed ${level} towns: this check knows the first three only")
endif()
if(NOT level2 EQUAL level OR NOT scene STREQUAL "Town${town}")
  message(FATAL_ERROR "the second run is at level ${level2} in '${scene}', expected level ${level} in Town${town}")
endif()
