/*
 * Keeps the process-wide state behind Application: the folder paths, the pause and quit flags, and
 * the signal that asks for an end. Quit, Fail and the first signal only record a request, which
 * QuitRequested reports to whoever polls it. ResetForEngine clears the flags and the back action's
 * listeners for a new run, but not the stored signal.
 */
#include "engine/runtime/Application.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/object/ObjectWorld.h"
#include "engine/runtime/Engine.h"

namespace eng {
namespace {
std::string& PersistentPath() {
    static std::string p;
    return p;
}
std::string& ContentPath() {
    static std::string p = std::string(ZD_SOURCE_DIR) + "/content";
    return p;
}
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/zdgame";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/zdgame";
    return "zdgame-data";
}
// A signal handler may write a volatile std::sig_atomic_t, so the first signal just stores its
// number here; zero means none has come.
volatile std::sig_atomic_t g_quitSignal = 0;

extern "C" void OnQuitSignal(int sig) {
    if (g_quitSignal) {
        // Asked twice: the quit path is stuck or too slow for the user; end as the signal would.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_quitSignal = sig;
}
}  // namespace

void Application::HandleQuitSignals() {
    std::signal(SIGTERM, OnQuitSignal);
    std::signal(SIGINT, OnQuitSignal);
}

bool Application::QuitSignalled() { return g_quitSignal != 0; }

const std::string& Application::Version() {
    static const std::string v = "0.1.0";
    return v;
}

const std::string& Application::DataPath() { return ContentPath(); }
void Application::SetDataPath(const std::string& path) { ContentPath() = path; }

const std::string& Application::PersistentDataPath() {
    // The default folder is made on first use only, so a path set earlier keeps it from being
    // created.
    if (PersistentPath().empty()) SetPersistentDataPath(DefaultDataDir());
    return PersistentPath();
}

void Application::SetPersistentDataPath(const std::string& path) {
    PersistentPath() = path;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Log::Error("cannot create the data folder '" + path + "': " + ec.message());
}

void Application::Pause(bool paused) {
    if (s_paused == paused) return;
    // Set before the message goes out, so a behaviour that reads IsPaused while handling it sees
    // the new state.
    s_paused = paused;
    if (ObjectWorld* w = ObjectWorld::Current()) w->SendApplicationPause(paused);
}

void Application::Quit() { s_quitRequested = true; }

void Application::Fail(const std::string& why) {
    Log::Error(why);
    s_failed = true;
    s_quitRequested = true;
}

void Application::ResetForEngine(const EngineConfig& config) {
    s_paused = false;
    s_quitRequested = false;
    s_failed = false;
    s_quitting = false;
    s_headless = config.headless;
    s_backAction.Clear();
    // An empty dataDir leaves the path as it was.
    if (!config.dataDir.empty()) SetPersistentDataPath(config.dataDir);
}

}  // namespace eng
