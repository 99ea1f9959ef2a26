// zdgame in a browser: the page (tools/web/index.html) mounts the saved-values folder from IndexedDB
// before main runs; main starts the game and hands the loop to the browser's animation frames (or, with
// a fixed step, to one task after another).
#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/base/Log.h"
#include "engine/base/Screen.h"
#include "engine/content/SceneSystem.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/QualityChooser.h"
#include "engine/render/platform/WebPlatform.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/RunReport.h"
#include "engine/slicing/SlicingSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/SafeArea.h"
#include "game/presentation/FakeSplashScreen.h"

namespace {

constexpr const char* DATA_DIR = "/zd-data";  // mounted by the page, see index.html
constexpr const char* CONTENT_DIR = "/content";  // the preloaded package

// Messages go to the browser's console with their type, so errors read as errors there. Until the
// town is on screen each also goes, with the page's clock, to Module.zdBootLog: where a start-up's
// time went, read beside the page's own marks (Module.zdMarks).
EM_JS(void, zd_web_console, (int level, const char* text), {
    var s = UTF8ToString(text);
    if (Module.zdBootLog && !Module.zdTownVisibleMs && Module.zdBootLog.length < 500)
        Module.zdBootLog.push([Math.round(performance.now()), s]);
    if (level >= 2) console.error(s);
    else if (level == 1) console.warn(s);
    else console.log(s);
});

// Copies the saved-values folder to IndexedDB; one copy at a time, a request made meanwhile runs
// after it. Module.zdSyncs counts finished copies (tests wait on it).
EM_JS(void, zd_web_sync_storage, (), {
    if (!Module.zdPersistent) return;
    if (Module.zdSyncing) {
        Module.zdSyncAgain = true;
        return;
    }
    Module.zdSyncing = true;
    FS.syncfs(false, function(err) {
        Module.zdSyncing = false;
        if (err) console.error("saved values could not be written to the browser's storage: " + err);
        else Module.zdSyncs = (Module.zdSyncs | 0) + 1;
        if (Module.zdSyncAgain) {
            Module.zdSyncAgain = false;
            _zd_web_sync_again();
        }
    });
});
EM_JS(int, zd_web_storage_persistent, (), { return Module.zdPersistent ? 1 : 0; });
// A named moment of the start-up on the page's clock (Module.zdMarks, see index.html).
EM_JS(void, zd_web_mark, (const char* name), {
    if (Module.zdMark) Module.zdMark(UTF8ToString(name));
});
EM_JS(void, zd_web_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});
EM_JS(void, zd_web_town_visible, (), {
    if (Module.onTownVisible) Module.onTownVisible();
});
EM_JS(void, zd_web_ended, (int code), {
    if (Module.onGameEnded) Module.onGameEnded(code);
});

zdapp::GameRun* g_run = nullptr;
long long g_frames = 0;
// The browser's frame: from the start of one call of the loop to the start of the next, so it holds
// the game's work, the drawing the GPU process does for it and whatever else the page runs between.
eng::DurationStats g_browserFrameMs;
eng::DurationStats g_drawnFrameMs;  ///< the same for the frames that were drawn
eng::DurationStats g_gameWorkMs;    ///< the game's frame where nothing was drawn: its own work alone
double g_lastStepMs = -1.0;
bool g_lastDrawn = false;
int g_backActions = 0;  // seen by the tests through zd_web_input

void CountBackAction() { ++g_backActions; }

// The page times "town on screen" at the end of the first frame with nothing over the town.
// The start-up draws at the page's limited resolution until the splash reveals the town
// (eng::web::EndStartup), or after the first frame where a scene of its own was asked for.
bool g_ownScene = false;
bool g_townRevealed = false;
bool g_townReported = false;
void TownRevealed() {
    g_townRevealed = true;
    eng::web::EndStartup();
}

// A device slow all the time drops to the low quality, chosen from the frames of the first seconds
// with the town on screen (unless the address fixed it with ?quality=, or frames run flat out).
bool g_chooseQuality = false;
eng::QualityChooser g_quality;
void ChooseQuality(double frameMs) {
    if (!g_chooseQuality || !g_townReported || !g_quality.AddFrame(frameMs)) return;
    g_chooseQuality = false;
    const bool low = g_quality.Level() == eng::QualityLevel::Low;
    eng::RunReport::Set("quality", std::string(low ? "low" : "high"));
    eng::RunReport::Set("quality_median_frame_ms", g_quality.MedianMs());
    if (!low) return;
    eng::QualityChooser::Apply(eng::QualityLevel::Low);
    eng::Log::Info("quality: frames took " + std::to_string(int(g_quality.MedianMs())) +
                   " ms in the first seconds; drawing at the low quality (half resolution, no shadows, "
                   "no anti-aliasing, fewer particles)");
}

// The active object named by a path of names ("RowSpeed/BuyButton": an object, then a descendant).
eng::GameObject* FindByPath(const char* path) {
    if (!path) return nullptr;
    const std::string p = path;
    const size_t slash = p.find('/');
    const std::string head = p.substr(0, slash);
    for (eng::GameObject* go : eng::GameObject::All()) {
        if (!go->ActiveInHierarchy() || go->IsDestroyPending() || go->Name() != head) continue;
        if (slash == std::string::npos) return go;
        if (eng::Transform* t = go->GetTransform()->Find(p.substr(slash + 1)))
            if (t->GetGameObject()->ActiveInHierarchy()) return t->GetGameObject();
    }
    return nullptr;
}

// How often a run that steps flat out draws (see SetDrawInterval): every 250 ms of real time at most,
// and rarer where drawing is slow (software WebGL on few cores), so that drawing takes at most a fifth
// of the run: the wait after a drawn frame is four times what that frame took.
constexpr double FLAT_OUT_DRAW_INTERVAL_MS = 250.0;
constexpr double FLAT_OUT_DRAW_WAIT_RATIO = 4.0;
bool g_flatOut = false;

void PublishBrowserFigures() {
    eng::RunReport::SetJson("browser_frame_ms", g_browserFrameMs.ToJson());
    eng::RunReport::SetJson("browser_drawn_frame_ms", g_drawnFrameMs.ToJson());
    eng::RunReport::SetJson("game_work_ms", g_gameWorkMs.ToJson());
    eng::RunReport::Set("frames_drawn", eng::web::FramesDrawn());
}

void Step(void*) {
    const double now = emscripten_get_now();
    if (g_lastStepMs >= 0.0) {
        g_browserFrameMs.Add(now - g_lastStepMs);
        ChooseQuality(now - g_lastStepMs);
        if (g_lastDrawn) {
            g_drawnFrameMs.Add(now - g_lastStepMs);
            if (g_flatOut)
                eng::web::SetDrawInterval(std::max(FLAT_OUT_DRAW_INTERVAL_MS,
                                                   (1.0 + FLAT_OUT_DRAW_WAIT_RATIO) * (now - g_lastStepMs)));
        }
    }
    g_lastStepMs = now;
    const int64_t drawn = eng::web::FramesDrawn();
    if (g_frames == 0) zd_web_mark("first frame begun");
    bool more = g_run->Frame();
    g_lastDrawn = eng::web::FramesDrawn() > drawn;
    if (!g_lastDrawn) g_gameWorkMs.Add(emscripten_get_now() - now);
    if (++g_frames == 1) {
        zd_web_first_frame();
        // A run that starts from a scene of its own has no splash to wait for: full resolution now.
        if (g_ownScene) eng::web::EndStartup();
    }
    if (g_townRevealed && !g_townReported && g_lastDrawn) {
        g_townReported = true;
        zd_web_town_visible();
    }
    if (more) return;
    emscripten_cancel_main_loop();
    PublishBrowserFigures();
    int code = g_run->Finish();
    zd_web_ended(code);
}

bool HasFlag(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == flag) return true;
    return false;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void zd_web_sync_again() { zd_web_sync_storage(); }

/// The run report so far, or as it was at the end of a run that ended, as JSON text (valid until the
/// next call).
EMSCRIPTEN_KEEPALIVE const char* zd_web_report() {
    static std::string text;
    if (g_run && !g_run->FinalReport().empty()) return g_run->FinalReport().c_str();
    if (g_run) {
        g_run->PublishFigures();
        PublishBrowserFigures();
    }
    text = eng::RunReport::ToJson();
    return text.c_str();
}

/// What the game reads of the touch screen this frame, as JSON text: the screen size in pixels, the
/// back actions so far and every finger (id, position in screen pixels, origin bottom-left). For the
/// page's tests.
EMSCRIPTEN_KEEPALIVE const char* zd_web_input() {
    static std::string text;
    text = "{\"screen\": [" + std::to_string(eng::Screen::Width()) + ", " + std::to_string(eng::Screen::Height()) +
           "], \"dpi\": " + std::to_string(eng::Screen::Dpi()) +
           ", \"back_actions\": " + std::to_string(g_backActions) + ", \"touches\": [";
    for (int i = 0; i < eng::Input::TouchCount(); ++i) {
        eng::Touch t = eng::Input::GetTouch(i);
        if (i) text += ", ";
        text += "{\"id\": " + std::to_string(t.fingerId) + ", \"x\": " + std::to_string(t.position.x) +
                ", \"y\": " + std::to_string(t.position.y) + ", \"phase\": " + std::to_string(int(t.phase)) + "}";
    }
    text += "]}";
    return text.c_str();
}

/// The world position of the active object at that path of names, as JSON [x, y, z], or null.
EMSCRIPTEN_KEEPALIVE const char* zd_web_object_position(const char* path) {
    static std::string text;
    eng::GameObject* go = FindByPath(path);
    if (!go) return "null";
    eng::Vector3 p = go->GetTransform()->Position();
    text = "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]";
    return text.c_str();
}

/// The screen rectangle of the active UI element at that path of names, as JSON
/// [xMin, yMin, xMax, yMax] in screen pixels (origin bottom-left), or null: tests tap buttons by name
/// with real touches.
EMSCRIPTEN_KEEPALIVE const char* zd_web_ui_rect(const char* path) {
    static std::string text;
    eng::GameObject* go = FindByPath(path);
    auto* rect = go ? go->GetComponent<eng::RectTransform>() : nullptr;
    if (!rect) return "null";
    const eng::Rect r = rect->GetRect();
    eng::Vector2 a = eng::RectTransformUtility::LocalPointToScreenPoint(rect, r.Min());
    eng::Vector2 b = eng::RectTransformUtility::LocalPointToScreenPoint(rect, r.Max());
    text = "[" + std::to_string(std::min(a.x, b.x)) + ", " + std::to_string(std::min(a.y, b.y)) + ", " +
           std::to_string(std::max(a.x, b.x)) + ", " + std::to_string(std::max(a.y, b.y)) + "]";
    return text.c_str();
}

/// Pauses (1) or resumes (0) the game as a hidden tab does; pausing saves.
EMSCRIPTEN_KEEPALIVE void zd_web_pause(int paused) { eng::Application::Pause(paused != 0); }

}  // extern "C"

int main(int argc, char** argv) {
    zd_web_mark("main");
    eng::Log::SetEchoToStderr(false);
    eng::Log::AddListener([](const std::string& message, const std::string&, eng::LogType type) {
        int level = type == eng::LogType::Log ? 0 : type == eng::LogType::Warning ? 1 : 2;
        zd_web_console(level, (std::string("[") + eng::Log::TypeName(type) + "] " + message).c_str());
    });
    if (!zd_web_storage_persistent())
        eng::Log::Warning("saved values live in memory only: this browser gives the page no persistent storage "
                          "(private mode?), so they are gone when the tab closes");
    eng::PreferenceStore::SetWrittenListener([] { zd_web_sync_storage(); });
    // The page keeps the canvas inside the browser's safe area (notch, home bar): nothing on it is
    // covered, so the game's own estimate for tall screens does not apply.
    eng::SafeArea::SetPlatformInsets(0.0f, 0.0f, 0.0f, 0.0f);

    // The page's own flags first (content and data folders); those from the address follow.
    static std::vector<std::string> args = {argc > 0 ? argv[0] : "zdgame", "--content", CONTENT_DIR, "--data-dir",
                                            DATA_DIR};
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    static std::vector<char*> ptrs;
    for (auto& a : args) ptrs.push_back(a.data());

    g_run = new zdapp::GameRun();
    g_run->SetPacedByCaller(true);
    if (!g_run->Start(int(ptrs.size()), ptrs.data())) {
        zd_web_ended(g_run->ExitCode());
        return g_run->ExitCode();
    }
    zd_web_mark("started");
    g_ownScene = HasFlag(int(ptrs.size()), ptrs.data(), "--scene");
    eng::Application::BackAction() += &CountBackAction;
    ZDCore::UI::FakeSplashScreen::Revealed += &TownRevealed;
    {
        const char* q = nullptr;
        for (size_t i = 1; i + 1 < ptrs.size(); ++i)
            if (std::string(ptrs[i]) == "--quality") q = ptrs[i + 1];
        g_chooseQuality = !HasFlag(int(ptrs.size()), ptrs.data(), "--fixed-dt") && (!q || std::string(q) == "auto");
    }
    // A fixed step makes game time independent of the clock, so nothing is gained by waiting for the
    // display: such runs (tests, the autoplay bot) go frame after frame as fast as the page can, each
    // a task of its own so that the page and its tests still get their turn between frames, and draw
    // a few frames a second of real time. Like the desktop's headless runs they repeat frame for
    // frame: cut pieces are delivered and scenes built where they fall, not within a per-frame time
    // budget.
    emscripten_set_main_loop_arg(&Step, nullptr, 0, 0);
    if (HasFlag(int(ptrs.size()), ptrs.data(), "--fixed-dt")) {
        emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
        eng::web::SetDrawInterval(FLAT_OUT_DRAW_INTERVAL_MS);
        g_flatOut = true;
        if (eng::SlicingSystem* slicing = eng::SlicingSystem::Current()) slicing->SetDeliveryBudget(0.0);
        if (eng::SceneSystem* scenes = eng::SceneSystem::Current()) scenes->SetBuildBudget(-1.0);
    }
    return 0;
}
