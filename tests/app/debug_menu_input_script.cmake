# The developer tooling as a tester uses it, driven by an input script only: the menu opens from its
# corner button, the project page (two pages back from home) gives cash, the console is filtered to
# errors, and the in-game tests run; their results file lists every test as passed. The run draws
# (offscreen) so that the graphics check has a GL context to look at.
include(${CMAKE_CURRENT_LIST_DIR}/run_game.cmake)
file(REMOVE_RECURSE ${OUT}_data)
file(WRITE ${OUT}.input "# open the menu, give cash, console to errors only, run the in-game tests
3.0 tap MenuButton
3.5 tap PreviousPage
4.0 tap PreviousPage
4.5 tap DebugButton_GiveCash
5.0 tap BackToHomePage
5.5 tap DebugParamButton_Console
6.0 tap LogsToggle
6.5 tap WarningsToggle
7.0 tap BackToHomePage
7.5 tap PreviousPage
8.0 tap PreviousPage
8.5 tap DebugButton_RunInGameTests
")

run_game(${OUT}.json --offscreen --window 270x480 --debug-menu --frames 720 --input-script ${OUT}.input
         --data-dir ${OUT}_data)
expect_json(${OUT}.json 0 input_script_failures)
expect_json(${OUT}.json 12 input_script_done)
expect_json(${OUT}.json 10000 cash)
expect_json(${OUT}.json ON debug_tooling menu_open)
expect_json(${OUT}.json "Town Crunch" debug_tooling page)
expect_json(${OUT}.json OFF debug_tooling console show_logs)
expect_json(${OUT}.json OFF debug_tooling console show_warnings)
expect_json(${OUT}.json ON debug_tooling console show_errors)
expect_json(${OUT}.json OFF debug_tooling in_game_tests running)

set(results ${OUT}_data/ZDTools/tmp/ZandroUnitTestResults_Edit.json)
if(NOT EXISTS ${results})
  message(FATAL_ERROR "no results file at ${results}")
endif()
file(READ ${results} text)
string(JSON count LENGTH "${text}" UnitTestInfo)
if(count LESS 5)
  message(FATAL_ERROR "${results} lists ${count} tests, expected the 5 on-device checks")
endif()
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON group GET "${text}" UnitTestInfo ${i} GroupName)
  string(JSON name GET "${text}" UnitTestInfo ${i} TestName)
  string(JSON result GET "${text}" UnitTestInfo ${i} Result)
  if(NOT result)
    message(FATAL_ERROR "${results}: ${group}/${name} did not pass")
  endif()
endforeach()
expect_json(${OUT}.json ${count} debug_tooling in_game_tests passed)
expect_json(${OUT}.json ${count} debug_tooling in_game_tests total)
