#pragma once
// The game's screens by id, with the resource paths of their templates.
#include <array>
#include <string>

#include "engine/object/Reflect.h"

namespace ZDUserInterface {
class Screen;
}

class GameScreenManager {
public:
    enum class ScreenID {
        NONE = 0,
        START_SCREEN = 1,
        GAME_SCREEN = 2,
        LEVEL_COMPLETE = 3,
        STAGE_COMPLETE = 4,
        GAME_OVER = 5,
        LEVEL_SELECT = 6,
    };
    /// Indexed by ScreenID; NONE names no template.
    static constexpr std::array<const char*, 7> ScreenDir = {
        "NONE",
        "Prefabs/Screens/StartScreen",
        "Prefabs/Screens/GameScreen",
        "Prefabs/Screens/LevelCompleteScreen",
        "Prefabs/Screens/StageCompleteScreen",
        "Prefabs/Screens/GameOverScreen",
        "Prefabs/Screens/LevelSelectScreen",
    };

    /// The template's resource path; "NONE" for NONE and for ids out of range.
    static std::string GetScreenDir(ScreenID screen);
    /// ScreenManager's push, replace and pop with the id's template; null (logged) for NONE.
    static ZDUserInterface::Screen* PushScreen(ScreenID screen, bool pushBehind = false);
    static ZDUserInterface::Screen* ReplaceScreen(ScreenID screen, bool pushBehind = false);
    static void PopScreen();
};

ZD_ENUM(GameScreenManager::ScreenID, NONE, START_SCREEN, GAME_SCREEN, LEVEL_COMPLETE, STAGE_COMPLETE,
        GAME_OVER, LEVEL_SELECT)
