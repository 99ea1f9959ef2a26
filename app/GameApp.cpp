/*
 * Turns the command line into a configured engine, steps it frame by frame and ends with a report
 * and an exit code. Start checks the flags, handles the modes that exit at once, creates the
 * engine and loads the first scene; every refusal goes through Stop, which records the exit code.
 * Frame advances the engine once, measures it and, where nothing else paces the loop, sleeps off
 * the rest of the frame's time. Finish gathers the figures while the engine still exists, then
 * shuts it down. Run chains the three; a host with its own loop calls them itself in the same
 * order.
 */
#include "app/GameApp.h"

#include "app/PhysicsDemoView.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/resource.h>
#endif

#include "engine/base/Log.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/QualityChooser.h"
#include "engine/render/RenderSystem.h"
#include "game/core/progress/ProgressManager.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/CodeScenes.h"
#include "engine/runtime/CommandLine.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/RunReport.h"
#include "engine/base/Time.h"
#include "game/player/InputScript.h"
#include "game/debug/AutoplayBot.h"
#include "game/debug/DebugTooling.h"
#include "game/debug/RunStats.h"
#include "game/towns/TownContent.h"
#include "game/presentation/TimeUtils.h"

namespace zdapp {
namespace {

using eng::CommandLine;

// Has to run before CommandLine::Parse. The second argument tells whether a flag takes a value;
// check-content takes none, so its folder arrives as a positional argument.
void DefineFlags() {
    CommandLine::Define("help", false, "print this help");
    CommandLine::Define("headless", false, "no window, no GL, no sound; everything else runs");
    CommandLine::Define("offscreen", false, "render with GL but without a display (screenshots)");
    CommandLine::Define("frames", true, "run N frames, then quit", "N");
    CommandLine::Define("fixed-dt", true, "every frame lasts S seconds of game time", "S");
    CommandLine::Define("seed", true, "seed of the engine-wide random generator", "N");
    CommandLine::Define("data-dir", true, "folder of the preference store and saved files", "DIR");
    CommandLine::Define("report", true, "write a JSON run report to PATH at exit", "PATH");
    CommandLine::Define("scene", true, "start from the scene NAME (default Boot)", "NAME");
    CommandLine::Define("quality", true, "graphics quality: high, low, or auto (the browser picks from the first seconds' frames)", "Q");
    CommandLine::Define("level", true, "start in town N (1 is the first); the save's progress moves there", "N");
    CommandLine::Define("town-seed", true,
                        "make the current town (the --level one) from seed S; the save keeps it for that level", "S");
    CommandLine::Define("slicing-workers", true, "threads that cut meshes (0: on the main thread)", "N");
    CommandLine::Define("physics-threads", true, "threads that step the physics, 1 to 8 (1: the main thread only)", "N");
    CommandLine::Define("check-content", false, "check every content file (of DIR, default content/) and exit");
    CommandLine::Define("generate-towns", true, "write the authored towns' scenes, grounds and materials under DIR and exit",
                        "DIR");
    CommandLine::Define("input-script", true, "replay the pointer input of FILE (see README)", "FILE");
    CommandLine::Define("autoplay", false, "a bot plays the game through the touch controls");
    CommandLine::Define("autoplay-human", false,
                        "the bot plays as a person new to the game: reaction times, a thumb a little off, pauses, "
                        "only what the screen shows (seeded by --seed)");
    CommandLine::Define("clock-offset", true,
                        "read the device clock S seconds later (also ZD_CLOCK_OFFSET); a negative S sets it back", "S");
    CommandLine::Define("debug-menu", false, "developer tooling: frame-rate overlay, debug menu (top-left button), log console");
    CommandLine::Define("content", true, "load resources and scenes from DIR (default: the source tree's content/)", "DIR");
    eng::RenderSystem::DefineFlags();
}

// Prints to stderr and returns 2, the exit code for a bad command line, so that callers can write
// Stop(Usage(...)). An empty error prints the usage text alone.
int Usage(const char* program, const std::string& error) {
    if (!error.empty()) std::fprintf(stderr, "zdgame: %s\n", error.c_str());
    std::fprintf(stderr, "%s", CommandLine::Usage(program).c_str());
    return 2;
}

// "--check-content=DIR" is "--check-content DIR": the flag takes its folder as a positional
// argument, which the parser does not join to it.
std::vector<char*> SplitCheckContent(int argc, char** argv, std::vector<std::string>& storage) {
    static const std::string PREFIX = "--check-content=";
    // One argument becomes two strings at most, so this room is enough for the whole loop.
    storage.reserve(static_cast<size_t>(argc) * 2);
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        // "--check-content=maps" becomes "--check-content" and "maps". Index 0, the program's
        // name, is copied as it is.
        if (i > 0 && a.rfind(PREFIX, 0) == 0) {
            storage.push_back("--check-content");
            storage.push_back(a.substr(PREFIX.size()));
        } else {
            storage.push_back(a);
        }
    }
    // Pointers are taken only once storage has stopped growing, since a reallocation would leave
    // them dangling. They point into the caller's strings, so storage has to outlive them; Start
    // passes a member for that.
    std::vector<char*> out;
    for (auto& a : storage) out.push_back(a.data());
    return out;
}

}  // namespace

// Defined here and not in the header, where eng::Engine is only declared: destroying the
// unique_ptr needs the complete type.
GameRun::GameRun() = default;
GameRun::~GameRun() = default;

// Works from cheap to costly: flags are checked first, the modes that exit at once come next, and
// the engine is created only when the settings hold. A false result means that ExitCode has the
// outcome and Frame will do nothing.
bool GameRun::Start(int argc, char** argv) {
    DefineFlags();
    std::vector<char*> args = SplitCheckContent(argc, argv, m_argStorage);
    argc = static_cast<int>(args.size());
    argv = args.data();
    std::string error;
    if (!CommandLine::Parse(argc, argv, error)) return Stop(Usage(argv[0], error));
    if (CommandLine::Has("help")) {
        std::printf("%s", CommandLine::Usage(argv[0]).c_str());
        return Stop(0);
    }
    // Set ahead of everything below that may read content, the content check included.
    if (auto v = CommandLine::Get("content")) eng::Resources::SetContentRoot(*v);
    // Comes before the test that refuses positional arguments, because here the first of them is
    // the folder to check.
    if (CommandLine::Has("check-content")) {
        std::string dir = CommandLine::Positional().empty() ? eng::Application::DataPath()
                                                            : CommandLine::Positional().front();
        return Stop(eng::CheckContentFolder(dir) ? 0 : 1);
    }
    if (auto v = CommandLine::Get("generate-towns")) {
        std::string failure;
        if (!towns::WriteTownContent(*v, 3, failure)) {
            std::fprintf(stderr, "zdgame: --generate-towns: %s\n", failure.c_str());
            return Stop(1);
        }
        return Stop(0);
    }
    if (!CommandLine::Positional().empty())
        return Stop(Usage(argv[0], "unexpected argument '" + CommandLine::Positional().front() + "'"));

    // Loaded before the engine exists, so an unreadable script is refused early; it starts to play
    // only after the first scene is loaded.
    std::vector<InputScript::Command> script;
    if (auto v = CommandLine::Get("input-script")) {
        if (!InputScript::Load(*v, script, error)) return Stop(Usage(argv[0], "--input-script: " + error));
    }

    eng::EngineConfig config;
    config.headless = CommandLine::Has("headless");
    config.offscreen = CommandLine::Has("offscreen");
    config.title = "Town Crunch";
    if (config.headless && config.offscreen) return Stop(Usage(argv[0], "--headless and --offscreen exclude each other"));
    if (config.headless && CommandLine::Has("screenshot"))
        return Stop(Usage(argv[0], "--screenshot needs --offscreen or a window; --headless draws nothing"));
    if (auto v = CommandLine::Get("frames")) {
        // Zero is allowed: the engine starts and the scene loads, Frame returns false at once and
        // Finish still reports. Without the flag m_frames stays -1, which means no limit.
        if (!CommandLine::ToInt(*v, m_frames) || m_frames < 0)
            return Stop(Usage(argv[0], "--frames needs a whole number >= 0"));
    }
    if (auto v = CommandLine::Get("fixed-dt")) {
        if (!CommandLine::ToFloat(*v, m_fixedDt) || m_fixedDt <= 0.0 || m_fixedDt > 10.0)
            return Stop(Usage(argv[0], "--fixed-dt needs a number of seconds in (0, 10]"));
    }
    if (auto v = CommandLine::Get("seed")) {
        long long seed = 0;
        // The upper bound is the largest 32-bit value, so the cast below loses nothing.
        if (!CommandLine::ToInt(*v, seed) || seed < 0 || seed > 0xffffffffLL)
            return Stop(Usage(argv[0], "--seed needs a whole number in [0, 4294967295]"));
        config.seed = static_cast<uint32_t>(seed);
    }
    if (auto v = CommandLine::Get("data-dir")) config.dataDir = *v;
    if (auto v = CommandLine::Get("quality")) {
        if (*v != "high" && *v != "low" && *v != "auto")
            return Stop(Usage(argv[0], "--quality needs high, low or auto"));
        // Only "low" changes a setting. "auto" begins as high and is reported so; in the browser
        // ChooseQuality sets the entry again once it has measured enough frames.
        if (*v == "low") eng::QualityChooser::Apply(eng::QualityLevel::Low);
        eng::RunReport::Set("quality", *v == "auto" ? std::string("high") : *v);
    }
    if (auto v = CommandLine::Get("level")) {
        long long level = 0;
        if (!CommandLine::ToInt(*v, level) || level < 1 || level > 1000000)
            return Stop(Usage(argv[0], "--level needs a town number in [1, 1000000]"));
        if (CommandLine::Has("scene"))
            return Stop(Usage(argv[0], "--level and --scene exclude each other (--level starts the game in a town)"));
        // Towns count from 1 on the command line and from 0 here: --level 1 passes 0. The limit
        // checked above keeps the value within an int.
        ZDGameCore::Progress::ProgressManager::StartAtLevel(static_cast<int>(level - 1));
    }
    if (auto v = CommandLine::Get("town-seed")) {
        uint64_t seed = 0;
        // The largest 64-bit number has 20 digits, so longer text is refused outright.
        bool ok = !v->empty() && v->size() <= 20;
        for (char c : *v) {
            // Tests for overflow before multiplying. With seed at 1844674407370955161 a next digit
            // 5 still fits and gives the maximum; for a 6 the right side drops to
            // 1844674407370955160 and the text is refused. Characters that are not digits are
            // caught first, so the subtraction sees digits only.
            if (c < '0' || c > '9' || seed > (UINT64_MAX - static_cast<uint64_t>(c - '0')) / 10) ok = false;
            if (ok) seed = seed * 10 + static_cast<uint64_t>(c - '0');
        }
        if (!ok || seed == 0) return Stop(Usage(argv[0], "--town-seed needs a whole number in [1, 18446744073709551615]"));
        if (CommandLine::Has("scene"))
            return Stop(Usage(argv[0], "--town-seed and --scene exclude each other (the seed makes a town of the game)"));
        ZDGameCore::Progress::ProgressManager::StartWithTownSeed(seed);
    }
    {
        // The flag wins over the environment; either moves the epoch clock the game reads.
        std::optional<std::string> offset = CommandLine::Get("clock-offset");
        const char* fromEnv = std::getenv("ZD_CLOCK_OFFSET");
        // A variable that is set but empty counts as not set. A value taken from it passes the
        // same checks as the flag, so a bad one stops the run too.
        if (!offset && fromEnv && *fromEnv) offset = std::string(fromEnv);
        if (offset) {
            long long seconds = 0;
            constexpr long long LIMIT = 100LL * 365 * 24 * 3600;  // a century either way
            if (!CommandLine::ToInt(*offset, seconds) || seconds < -LIMIT || seconds > LIMIT)
                return Stop(Usage(argv[0], "--clock-offset (or ZD_CLOCK_OFFSET) needs whole seconds within a century"));
            TimeUtils::SetClockOffsetSeconds(seconds);
        }
    }
    // Headless runs without a given frame time step at 60 frames per second of game time.
    // Offscreen runs too: their frames are as fast as the software GL allows, and screenshots at a
    // given frame should show the same moment on every machine.
    if (m_fixedDt < 0.0 && (config.headless || config.offscreen)) m_fixedDt = 1.0 / 60.0;
    // Keeps Frame from sleeping. It does not depend on the fixed step: a run in a window with
    // --fixed-dt is still paced to the target frame rate.
    m_flatOut = config.headless || config.offscreen;

    // A phone or a shell ending the app (SIGTERM, SIGINT) is a quit: the loop ends, values are saved.
    eng::Application::HandleQuitSignals();
    // The config has to be complete by this line, because the engine is built from it.
    m_engine = std::make_unique<eng::Engine>(config);
    m_render = m_engine->GetSystem<eng::RenderSystem>();
    RunStats::Install();
    std::string sceneName = CommandLine::Get("scene").value_or("Boot");
    // Without --scene a Boot scene that cannot be loaded is no usage error and Start goes on; only
    // a name given by the user is refused below.
    if (eng::SceneManager::CanLoad(sceneName)) {
        if (!eng::SceneManager::LoadSceneNow(sceneName)) return Stop(1);
        // The physics benchmark scene has colliders only; runs that draw get something to look at.
        if (sceneName == "PhysicsDemo" && !config.headless) AddPhysicsDemoView();
        // A scene without a camera is a part that another scene loads (a town goes into MainScene):
        // drawn on its own it is a black screen, so a run that draws refuses it.
        if (!config.headless && CommandLine::Has("scene") && eng::Camera::AllCameras().empty())
            return Stop(Usage(argv[0], "scene '" + sceneName + "' has no camera and cannot be played on its own "
                                       "(a town is loaded into MainScene by the game: --level N starts in town N)"));
    } else if (CommandLine::Has("scene")) {
        std::string names;
        for (const auto& n : eng::CodeScenes::Names()) names += " " + n;
        return Stop(Usage(argv[0], "unknown scene '" + sceneName + "' (no content/Scenes/" + sceneName +
                                       ".json; scenes built in code:" + names + ")"));
    }
    if (CommandLine::Has("debug-menu")) ZDDebug::DebugTooling::Install();
    if (CommandLine::Has("input-script")) InputScript::Start(std::move(script));
    if (CommandLine::Has("autoplay-human")) {
        const std::string seed = CommandLine::Get("seed").value_or("1");
        // The seed text was checked above as a whole number of 32 bits, so strtoul needs no error
        // handling; without --seed the bot uses 1.
        AutoplayBot::SetStyle(AutoplayBot::Style::HUMAN, static_cast<uint32_t>(std::strtoul(seed.c_str(), nullptr, 10)));
    }
    // The human style alone is enough to install the bot; --autoplay need not be given as well.
    if (CommandLine::Has("autoplay") || CommandLine::Has("autoplay-human")) AutoplayBot::Install();
    // Taken last, so that the time spent on loading does not count as part of the first frame's
    // step.
    m_last = Clock::now();
    return true;
}

// Returns false so that Start can end with "return Stop(code)". It leaves an engine that already
// exists to the destructor; Run does not call Finish after a failed Start.
bool GameRun::Stop(int exitCode) {
    m_exitCode = exitCode;
    m_stopped = true;
    return false;
}

bool GameRun::Frame() {
    // Covers calls after a refused start and after Finish, which lets go of the engine.
    if (m_stopped || !m_engine) return false;
    // Tested before the work too, so --frames 0 runs nothing and a quit asked for between two
    // calls takes effect without another frame.
    if ((m_frames >= 0 && m_done >= m_frames) || eng::Application::QuitRequested()) return false;
    auto now = Clock::now();
    // Real time runs from the start of one frame to the start of the next and so includes the
    // sleep; a fixed step ignores the clock.
    double dt = m_fixedDt > 0.0 ? m_fixedDt : std::chrono::duration<double>(now - m_last).count();
    m_last = now;
    // The counter runs on through the whole process, so the frame's own share is the difference:
    // 120 before and 125 after make 5 searches.
    const uint64_t searches = eng::GameObject::WideSearchCount();
    auto t0 = Clock::now();
    m_engine->Frame(static_cast<float>(dt));
    auto t1 = Clock::now();
    const double frameMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    m_frameMs.Add(frameMs);
    // frameMs still contains the bot's time; FrameFigures subtracts it, while m_frameMs above
    // keeps the whole.
    m_figures.Add(frameMs, AutoplayBot::TakeFrameMs(), eng::GameObject::WideSearchCount() - searches);
    // The place is built inside the callback, in the same "A+B" form as in FrameFigures. The false
    // marks an ordinary sample; Finish passes true to record the end state in any case.
    m_memory.Sample(eng::Time::GameTimeAsDouble(), false, [] {
        std::string place;
        for (int i = 0; i < eng::SceneManager::SceneCount(); ++i) {
            if (!place.empty()) place += "+";
            place += eng::SceneManager::GetSceneAt(i).Name();
        }
        return place;
    });
    ++m_done;
    // Read again after each frame, so a change of the target applies at once. At 60 the budget is
    // 16.7 ms: a frame that took 10 ms sleeps about 6.7 ms, a slower one than the budget not at
    // all.
    int target = eng::Application::TargetFrameRate();
    if (!m_flatOut && !m_pacedByCaller && target > 0) {
        auto budget = std::chrono::duration<double>(1.0 / target);
        auto spent = Clock::now() - now;
        if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
    // Tells the caller right after the last frame that the run is over, so Finish can follow
    // without one more call.
    return (m_frames < 0 || m_done < m_frames) && !eng::Application::QuitRequested();
}

// Also called in the middle of a run, when the page asks for the report, so it must leave the
// run's state as it is.
void GameRun::PublishFigures() {
    eng::RunReport::Set("frames", static_cast<int64_t>(m_done));
    eng::RunReport::Set("simulated_seconds", static_cast<double>(eng::Time::GameTimeAsDouble()));
    eng::RunReport::SetJson("frame_ms", m_frameMs.ToJson());
    eng::RunReport::SetJson("resident_memory", m_memory.ToJson());
    m_figures.Publish();
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // The true peak (the samples above are taken every 10 s of game time).
    struct rusage usage {};
    // Linux gives ru_maxrss in kilobytes, which the key's name relies on; other systems use other
    // units.
    if (getrusage(RUSAGE_SELF, &usage) == 0) eng::RunReport::Set("rss_peak_kb", static_cast<int64_t>(usage.ru_maxrss));
#endif
    if (m_engine) eng::RunReport::Set("objects", static_cast<int64_t>(m_engine->ObjectCount()));
}

int GameRun::Finish() {
    // Nothing to finish when the engine was never created, and a second call returns the code of
    // the first.
    if (!m_engine) return m_exitCode;
    m_memory.Sample(eng::Time::GameTimeAsDouble(), true);  // the state at the end, always
    PublishFigures();
    if (eng::Application::QuitSignalled()) eng::Log::Info("quit on a signal after " + std::to_string(m_done) + " frames");
    // A run that could not go on (its first scene, its level list) fails.
    int rc = eng::Application::Failed() ? 1 : 0;
    // A screenshot asked for and not written (the file could not be written, the frame was never
    // reached, nothing was rendered) fails the run.
    if (m_render && (m_render->FailedScreenshots() > 0 || m_render->PendingScreenshots() > 0)) {
        // Failed and still pending pictures are added up: one of each reports 2.
        eng::RunReport::Set("screenshots_failed", m_render->FailedScreenshots() + m_render->PendingScreenshots());
        rc = 1;
    }
    // Kept after the last figure is set and before the shutdown, so the page can still read the
    // report once the engine is gone.
    m_finalReport = eng::RunReport::ToJson();
    if (auto path = CommandLine::Get("report")) {
        // A report that cannot be written fails the run, even if the game itself ended well.
        if (!eng::RunReport::Write(*path)) rc = 1;
    }
    // m_render points into the engine, so it is cleared together with it.
    m_engine->Shutdown();
    m_engine.reset();
    m_render = nullptr;
    m_exitCode = rc;
    return rc;
}

// After a failed Start the exit code is returned directly. The loop body is empty because Frame
// does both the work and the pacing.
int Run(int argc, char** argv) {
    GameRun run;
    if (!run.Start(argc, argv)) return run.ExitCode();
    while (run.Frame()) {
    }
    return run.Finish();
}

}  // namespace zdapp
