/*
 * Turns screen ids into template paths and hands them to ScreenManager, which does the stack work.
 * Push and replace check the id first; pop needs none.
 */
#include "game/core/flow/GameScreenManager.h"

#include "engine/base/Log.h"
#include "game/core/screens/ScreenManager.h"

using ZDUserInterface::ScreenManager;

namespace {
// Stricter than GetScreenDir, since 0 (NONE) fails too. With seven table entries, 1 to 6 pass,
// while 0 and 7 are logged and refused.
bool IsScreen(GameScreenManager::ScreenID screen) {
    const int i = static_cast<int>(screen);
    if (i > 0 && i < static_cast<int>(GameScreenManager::ScreenDir.size())) return true;
    eng::Log::Error("GameScreenManager: " + std::to_string(i) + " is not a screen id");
    return false;
}
}  // namespace

// Checks both bounds itself because it can be called directly: an id of 7 yields entry 0, "NONE".
std::string GameScreenManager::GetScreenDir(ScreenID screen) {
    const int i = static_cast<int>(screen);
    return i >= 0 && i < static_cast<int>(ScreenDir.size()) ? ScreenDir[static_cast<size_t>(i)]
                                                            : ScreenDir[0];
}

ZDUserInterface::Screen* GameScreenManager::PushScreen(ScreenID screen, bool pushBehind) {
    return IsScreen(screen) ? ScreenManager::Instance()->PushScreen(GetScreenDir(screen), pushBehind)
                            : nullptr;
}

ZDUserInterface::Screen* GameScreenManager::ReplaceScreen(ScreenID screen, bool pushBehind) {
    return IsScreen(screen) ? ScreenManager::Instance()->ReplaceScreen(GetScreenDir(screen), pushBehind)
                            : nullptr;
}

void GameScreenManager::PopScreen() {
    ScreenManager::Instance()->PopScreen();
}
