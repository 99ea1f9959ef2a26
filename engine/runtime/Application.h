#pragma once
#include <functional>
#include <string>

#include "engine/base/Event.h"

namespace eng {

struct EngineConfig;

/// The running application: version, folders, pause, quit and the device's back action.
class Application {
public:
    static const std::string& Version();
    /// The content folder (read-only resources).
    static const std::string& DataPath();
    /// The writable folder for saved values and files (`--data-dir`, or the user's data folder).
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(const std::string& path);
    static void SetDataPath(const std::string& path);

    static bool IsPaused() { return s_paused; }
    /// Pauses or resumes; behaviours get OnApplicationPause(paused) when it changes.
    static void Pause(bool paused);
    /// Asks the main loop to end after this frame; OnApplicationQuit follows at shutdown.
    static void Quit();
    static bool QuitRequested() { return s_quitRequested || QuitSignalled(); }
    /// The run cannot go on (its first scene, its level list cannot be loaded): logs `why` as an
    /// error and quits after this frame; the process then exits non-zero.
    static void Fail(const std::string& why);
    /// True once Fail was called in this engine's run.
    static bool Failed() { return s_failed; }
    /// Makes SIGTERM and SIGINT (how phones and shells end an app) a Quit: the main loop ends after
    /// its frame and the usual quit path saves. A second such signal ends the process at once.
    static void HandleQuitSignals();
    /// True once SIGTERM or SIGINT arrived after HandleQuitSignals.
    static bool QuitSignalled();
    static bool IsQuitting() { return s_quitting; }
    static void SetQuitting(bool q) { s_quitting = q; }
    /// The device's back action (Escape on desktop, the system back button where there is one).
    static Event<>& BackAction() { return s_backAction; }
    static void SendBackAction() { s_backAction.Send(); }
    static bool IsHeadless() { return s_headless; }
    /// Target frame rate for the main loop; -1 lets vSync decide.
    static int TargetFrameRate() { return s_targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_targetFrameRate = fps; }

    /// The system clipboard and the opening of links (a mail draft), where the platform has them:
    /// a desktop window, the browser. False where there is none (headless and offscreen runs).
    static bool SetClipboardText(const std::string& text) { return s_clipboard && s_clipboard(text); }
    static bool OpenURL(const std::string& url) { return s_urlOpener && s_urlOpener(url); }
    /// Set by the platform that provides them (null: none).
    static void SetClipboardHandler(std::function<bool(const std::string&)> h) { s_clipboard = std::move(h); }
    static void SetUrlHandler(std::function<bool(const std::string&)> h) { s_urlOpener = std::move(h); }

    static void ResetForEngine(const EngineConfig& config);

private:
    static inline std::function<bool(const std::string&)> s_clipboard;
    static inline std::function<bool(const std::string&)> s_urlOpener;
    static inline bool s_paused = false;
    static inline bool s_quitRequested = false;
    static inline bool s_failed = false;
    static inline bool s_quitting = false;
    static inline bool s_headless = true;
    static inline int s_targetFrameRate = -1;
    static inline Event<> s_backAction;
};

}  // namespace eng
