#pragma once
// What level content and the creature ask of the game flow, which stands above them: the flow
// installs the answers (GameManager and ScreenManager, when they set up), so the askers include
// nothing of it. A request nobody answers is logged and dropped.
#include <functional>

#include "engine/base/Log.h"

struct FlowRequests {
    /// Ends the current stage (GameManager::StageComplete).
    static inline std::function<void()> s_completeStage;
    /// Shows the level-complete screen in place of the current one.
    static inline std::function<void()> s_showLevelComplete;

    /// While a stage loads and its town is cut under the splash or the stage fade (set by the
    /// flow): play has not started, and the creature's stick takes no new press.
    static inline bool s_playHeld = false;

    static void CompleteStage() { Ask(s_completeStage, "the stage's end"); }
    static void ShowLevelComplete() { Ask(s_showLevelComplete, "the level-complete screen"); }

private:
    static void Ask(const std::function<void()>& answer, const char* what) {
        if (answer) answer();
        else eng::Log::Warning(std::string("FlowRequests: no game flow to show ") + what);
    }
};
