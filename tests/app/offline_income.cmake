# Offline income as a player earns it, through input only: the autoplay bot has completed towns
# (the data folder of app.autoplay_level), so the bank holds their coins; on the start screen's menu
# the upgrades panel is opened and "Offline income" bought; the game quits; it starts again with the
# clock 30 minutes on, shows what was earned away, and "Collect" pays value x whole minutes.
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
file(REMOVE_RECURSE ${OUT}_data)
file(COPY ${TOWNS_DONE}/ DESTINATION ${OUT}_data)
set(COST 2)          # content/Configs/UpgradeOfflineIncome.json: the first level's cost
set(PER_MINUTE 1)    # ... and its value at level 1

# The coins of the towns completed so far. Should they not pay for the upgrade, the bot plays on.
run_game(${OUT}_0.json --headless --frames 300 --data-dir ${OUT}_data)
json_get(coins ${OUT}_0.json coins)
foreach(extra RANGE 1 2)
  if(coins LESS COST)
    message(STATUS "the towns left ${coins} coins: the bot plays another town")
    run_game(${OUT}_bot${extra}.json --headless --autoplay --fixed-dt 0.02 --frames 18000 --data-dir ${OUT}_data)
    json_get(coins ${OUT}_bot${extra}.json coins)
  endif()
endforeach()
if(coins LESS COST)
  message(FATAL_ERROR "the bot's towns left ${coins} coins, less than the ${COST} that Offline income costs")
endif()
expect_json(${OUT}_0.json StartScreen screens 0)

# The menu waits between towns: upgrades, buy, close; then the game quits (the frames run out).
file(WRITE ${OUT}_buy.input "4.0 tap UpgradesButton
5.5 tap OfflineIncome/BuyButton
7.0 tap CloseButton
")
run_game(${OUT}_1.json --headless --frames 540 --input-script ${OUT}_buy.input --data-dir ${OUT}_data)
expect_json(${OUT}_1.json 0 input_script_failures)
expect_json(${OUT}_1.json 1 meta_upgrades OFFLINE_INCOME)
expect_json(${OUT}_1.json 0 popups_open)
json_get(bought ${OUT}_1.json coins)
math(EXPR expected "${coins} - ${COST}")
if(NOT bought EQUAL expected)
  message(FATAL_ERROR "Offline income cost ${coins} - ${bought} coins, not ${COST}")
endif()

# Thirty minutes later: the pop-up is up at the start, and "Collect" pays 30 whole minutes.
file(WRITE ${OUT}_collect.input "4.0 tap CollectButton
")
run_game(${OUT}_2.json --headless --frames 360 --clock-offset 1800 --input-script ${OUT}_collect.input
         --data-dir ${OUT}_data)
expect_json(${OUT}_2.json 0 input_script_failures)
expect_json(${OUT}_2.json 0 popups_open)
json_get(collected ${OUT}_2.json coins)
math(EXPR expected "${bought} + ${PER_MINUTE} * 30")
if(NOT collected EQUAL expected)
  message(FATAL_ERROR "after 30 minutes away the bank holds ${collected} coins, expected ${bought} + ${PER_MINUTE} x 30")
endif()

# The clock set back an hour pays nothing and shows nothing (a tap on a collect button fails).
run_game(${OUT}_3.json --headless --frames 360 --clock-offset -3600 --input-script ${OUT}_collect.input
         --data-dir ${OUT}_data)
expect_json(${OUT}_3.json 1 input_script_failures)
expect_json(${OUT}_3.json ${collected} coins)
message(STATUS "Offline income: ${coins} coins, ${bought} after buying, ${collected} after 30 minutes away")
