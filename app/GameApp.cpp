#include "app/GameApp.h"

#include "app/PhysicsDemoView.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/CodeScenes.h"
#include "engine/runtime/CommandLine.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/RunReport.h"
#include "engine/base/Time.h"
#include "game/player/InputScript.h"
#include "game/debug/AutoplayBot.h"
#include "game/debug/RunStats.h"

namespace zdapp {
namespace {

using eng::CommandLine;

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
    CommandLine::Define("slicing-workers", true, "threads that cut meshes (0: on the main thread)", "N");
    CommandLine::Define("check-content", false, "check every content file (of DIR, default content/) and exit");
    CommandLine::Define("input-script", true, "replay the pointer input of FILE (see README)", "FILE");
    CommandLine::Define("autoplay", false, "a bot plays the game through the touch controls");
    CommandLine::Define("content", true, "load resources and scenes from DIR (default: the source tree's content/)", "DIR");
    eng::RenderSystem::DefineFlags();
}

int Usage(const char* program, const std::string& error) {
    if (!error.empty()) std::fprintf(stderr, "zdgame: %s\n", error.c_str());
    std::fprintf(stderr, "%s", CommandLine::Usage(program).c_str());
    return 2;
}

// "--check-content=DIR" is "--check-content DIR": the flag takes its folder as a positional
// argument, which the parser does not join to it.
std::vector<char*> SplitCheckContent(int argc, char** argv, std::vector<std::string>& storage) {
    static const std::string PREFIX = "--check-content=";
    storage.reserve(static_cast<size_t>(argc) * 2);
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (i > 0 && a.rfind(PREFIX, 0) == 0) {
            storage.push_back("--check-content");
            storage.push_back(a.substr(PREFIX.size()));
        } else {
            storage.push_back(a);
        }
    }
    std::vector<char*> out;
    for (auto& a : storage) out.push_back(a.data());
    return out;
}

}  // namespace

int Run(int argc, char** argv) {
    DefineFlags();
    std::vector<std::string> storage;
    std::vector<char*> args = SplitCheckContent(argc, argv, storage);
    argc = static_cast<int>(args.size());
    argv = args.data();
    std::string error;
    if (!CommandLine::Parse(argc, argv, error)) return Usage(argv[0], error);
    if (CommandLine::Has("help")) {
        std::printf("%s", CommandLine::Usage(argv[0]).c_str());
        return 0;
    }
    if (auto v = CommandLine::Get("content")) eng::Resources::SetContentRoot(*v);
    if (CommandLine::Has("check-content")) {
        std::string dir = CommandLine::Positional().empty() ? eng::Application::DataPath()
                                                            : CommandLine::Positional().front();
        return eng::CheckContentFolder(dir) ? 0 : 1;
    }
    if (!CommandLine::Positional().empty())
        return Usage(argv[0], "unexpected argument '" + CommandLine::Positional().front() + "'");

    std::vector<InputScript::Command> script;
    if (auto v = CommandLine::Get("input-script")) {
        if (!InputScript::Load(*v, script, error)) return Usage(argv[0], "--input-script: " + error);
    }

    eng::EngineConfig config;
    config.headless = CommandLine::Has("headless");
    config.offscreen = CommandLine::Has("offscreen");
    config.title = "Town Crunch";
    if (config.headless && config.offscreen) return Usage(argv[0], "--headless and --offscreen exclude each other");
    if (config.headless && CommandLine::Has("screenshot"))
        return Usage(argv[0], "--screenshot needs --offscreen or a window; --headless draws nothing");
    long long frames = -1;
    if (auto v = CommandLine::Get("frames")) {
        if (!CommandLine::ToInt(*v, frames) || frames < 0) return Usage(argv[0], "--frames needs a whole number >= 0");
    }
    double fixedDt = -1.0;
    if (auto v = CommandLine::Get("fixed-dt")) {
        if (!CommandLine::ToFloat(*v, fixedDt) || fixedDt <= 0.0 || fixedDt > 10.0)
            return Usage(argv[0], "--fixed-dt needs a number of seconds in (0, 10]");
    }
    if (auto v = CommandLine::Get("seed")) {
        long long seed = 0;
        if (!CommandLine::ToInt(*v, seed) || seed < 0 || seed > 0xffffffffLL)
            return Usage(argv[0], "--seed needs a whole number in [0, 4294967295]");
        config.seed = static_cast<uint32_t>(seed);
    }
    if (auto v = CommandLine::Get("data-dir")) config.dataDir = *v;
    // Headless runs without a given frame time step at 60 frames per second of game time.
    // Offscreen runs too: their frames are as fast as the software GL allows, and screenshots at a
    // given frame should show the same moment on every machine.
    if (fixedDt < 0.0 && (config.headless || config.offscreen)) fixedDt = 1.0 / 60.0;

    // A phone or a shell ending the app (SIGTERM, SIGINT) is a quit: the loop ends, values are saved.
    eng::Application::HandleQuitSignals();
    eng::Engine engine(config);
    eng::RenderSystem* render = engine.GetSystem<eng::RenderSystem>();
    RunStats::Install();
    std::string sceneName = CommandLine::Get("scene").value_or("Boot");
    if (eng::SceneManager::CanLoad(sceneName)) {
        if (!eng::SceneManager::LoadSceneNow(sceneName)) return 1;
        // The physics benchmark scene has colliders only; runs that draw get something to look at.
        if (sceneName == "PhysicsDemo" && !config.headless) AddPhysicsDemoView();
    } else if (CommandLine::Has("scene")) {
        std::string names;
        for (const auto& n : eng::CodeScenes::Names()) names += " " + n;
        return Usage(argv[0], "unknown scene '" + sceneName + "' (no content/Scenes/" + sceneName +
                                  ".json; scenes built in code:" + names + ")");
    }

    if (CommandLine::Has("input-script")) InputScript::Start(std::move(script));
    if (CommandLine::Has("autoplay")) AutoplayBot::Install();

    eng::DurationStats frameMs;
    eng::MemoryTrack memory;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    long long done = 0;
    while ((frames < 0 || done < frames) && !eng::Application::QuitRequested()) {
        auto now = Clock::now();
        double dt = fixedDt > 0.0 ? fixedDt : std::chrono::duration<double>(now - last).count();
        last = now;
        auto t0 = Clock::now();
        engine.Frame(static_cast<float>(dt));
        auto t1 = Clock::now();
        frameMs.Add(std::chrono::duration<double, std::milli>(t1 - t0).count());
        memory.Sample(eng::Time::GameTimeAsDouble());
        ++done;
        int target = eng::Application::TargetFrameRate();
        if (!config.headless && !config.offscreen && target > 0) {
            auto budget = std::chrono::duration<double>(1.0 / target);
            auto spent = Clock::now() - now;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }

    eng::RunReport::Set("frames", static_cast<int64_t>(done));
    eng::RunReport::Set("simulated_seconds", static_cast<double>(eng::Time::GameTimeAsDouble()));
    eng::RunReport::SetJson("frame_ms", frameMs.ToJson());
    memory.Sample(eng::Time::GameTimeAsDouble(), true);  // the state at the end, always
    eng::RunReport::SetJson("resident_memory", memory.ToJson());
    eng::RunReport::Set("objects", static_cast<int64_t>(engine.ObjectCount()));
    if (eng::Application::QuitSignalled()) eng::Log::Info("quit on a signal after " + std::to_string(done) + " frames");
    int rc = 0;
    // A screenshot asked for and not written (the file could not be written, the frame was never
    // reached, nothing was rendered) fails the run.
    if (render && (render->FailedScreenshots() > 0 || render->PendingScreenshots() > 0)) {
        eng::RunReport::Set("screenshots_failed", render->FailedScreenshots() + render->PendingScreenshots());
        rc = 1;
    }
    if (auto path = CommandLine::Get("report")) {
        if (!eng::RunReport::Write(*path)) rc = 1;
    }
    engine.Shutdown();
    return rc;
}

}  // namespace zdapp
