cmake_minimum_required(VERSION 3.25)
# game/ stands on floors, lowest first: 1 tweens and helpers, 2 core services (saves, events,
# levels), 3 sound and haptics, 4 gameplay (player, destruction, economy), 5 HUD and pop-ups,
# 6 flow and screens, 7 debug. A file includes files of its own floor or below. Floors cut across
# the folders (presentation/ holds tweens, sound and pop-ups): the first pattern a path matches
# names its floor. Fails naming every include that reaches up, and every file no pattern places.
set(floors
  "^debug/" 7
  "^core/(flow|screens)/" 6
  "^progression/ui/" 6
  # A town's rivals put their board on the game screen: the wiring stands with the flow.
  "^rivals/TownRivals\\." 6
  # The registry of every saved bucket and the reading of a town's saved progress gather what the
  # floors above keep (the shop's levels, the cash, the flow): their sources stand with the flow.
  "^core/savedata/SaveDataInterface\\.cpp$" 6
  "^core/progress/SavedProgress\\.cpp$" 6
  "^presentation/(audio|haptics)/" 3
  "^presentation/(ZDEase|FrameTaskUtils|FrameTaskHelper|TimeUtils|AnimatorHelper)\\." 1
  "^presentation/" 5
  "^economy/(CoinWidget|CountingWidget|ResourcesWidget|UpgradeButton|OfflineEarningsPopUp|UpgradesPopup|VideoEarningsButtons)\\." 5
  "^progression/(widgets|popups)/" 5
  "^rivals/(RankingWidgets|RivalsBoard)\\." 5
  "^(player|destruction|economy|progression|rivals)/" 4
  "^core/(SceneSingleton|BaseBehaviour)\\." 1
  # The town generator makes scene documents and knows no object.
  "^towns/" 2
  "^core/" 2
  "^util/Accessor\\." 2
  "^util/" 1)
set(names "" "tweens and helpers" "core services" "sound and haptics" "gameplay" "HUD and pop-ups"
          "flow and screens" "debug")

function(floor_of path out)
  list(LENGTH floors n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    list(GET floors ${i} pattern)
    if(path MATCHES "${pattern}")
      math(EXPR j "${i} + 1")
      list(GET floors ${j} f)
      set(${out} ${f} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} 0 PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${ROOT}/game ${ROOT}/game/*.h ${ROOT}/game/*.cpp)
set(problems "")
set(count 0)
foreach(rel IN LISTS sources)
  floor_of("${rel}" mine)
  if(mine EQUAL 0)
    string(APPEND problems "\n  game/${rel}: on no floor (add it to tests/tools/game_layers.cmake)")
    continue()
  endif()
  file(STRINGS ${ROOT}/game/${rel} includes REGEX "^#include \"game/")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "\"game/([^\"]+)\"" _ "${line}")
    set(target "${CMAKE_MATCH_1}")
    floor_of("${target}" theirs)
    if(theirs GREATER mine)
      list(GET names ${mine} myName)
      list(GET names ${theirs} theirName)
      string(APPEND problems "\n  game/${rel} (${myName}) includes game/${target} (${theirName})")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "game/ includes upwards (${count} includes):${problems}")
endif()
