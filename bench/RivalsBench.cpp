// What the rivals cost. A ghost file's size per minute of run (the shipped runs, recorded by the
// autoplay bot, and a synthetic one); recording, as the difference between empty frames with and
// without a run being sampled; and a town frame over 20,000 objects (as many as a town's wall blocks)
// with the game screen, the creature walking in circles, against the same frame with the rivals
// (the run recorded, the ghost of the best run, three rivals, the live board) and 200 agents and
// cars (18 flocks of ten birds, 20 cars driving spline loops).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/base/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/core/flow/GameScreenManager.h"
#include "game/core/screens/ScreenManager.h"
#include "game/economy/ResourcesManager.h"
#include "game/player/PlayerManager.h"
#include "game/rivals/Flock.h"
#include "game/rivals/GhostManager.h"
#include "game/rivals/Ranking.h"
#include "game/rivals/Spline.h"
#include "game/rivals/TownLife.h"
#include "game/rivals/TownRivals.h"
#include "harness/TestEngine.h"

using ZDGameplay::GhostManager;
using ZDUserInterface::ScreenManager;
namespace fs = std::filesystem;

namespace {

// Laid out by Town as a grid of 100 by 200 objects.
constexpr int TOWN_OBJECTS = 20000;

// Puts the process-wide managers back to a fresh state, so that one benchmark does not start with
// the screens, resources, player or runs of the one before. It is called both with an engine alive
// (after a benchmark has created its own) and without one (at the end of ~Town).
void ResetSingletons() {
    ScreenManager::ResetForTests();
    ZDGameplay::ResourcesManager::ResetForTests();
    PlayerManager::ResetForTests();
    GhostManager::ResetForTests();
    ZDGameplay::Ranking::ResetForTests();
}

// ---- file size ---------------------------------------------------------------------------------

void BM_GhostFileSizePerMinute(benchmark::State& state) {
    // The shipped runs: bytes over their length.
    double bytes = 0.0, seconds = 0.0;
    const fs::path folder = fs::path(ZD_SOURCE_DIR) / "content" / "GhostData";
    std::error_code ec;
    // With an error code, a folder that cannot be opened gives an empty loop instead of an
    // exception. Both sums then stay 0 and the shipped figures read 0.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        GhostManager::GhostData run;
        // A file that does not parse adds neither bytes nor seconds, so it cannot skew the ratio.
        if (!GhostManager::FromJson(text.str(), run, nullptr)) continue;
        bytes += static_cast<double>(text.str().size());
        seconds += run.m_recordingTime;
    }
    // A synthetic minute at the town's rate: walking in curves, a swallow a second.
    GhostManager::GhostData minute;
    minute.m_frameRate = TownRivals::RUN_FRAME_RATE;
    minute.m_recordingTime = 60.0f;
    // The upper bound is included, so the samples run from second 0 to second 60 and there is one
    // more of them than 60 times the rate.
    for (int k = 0; k <= 60 * static_cast<int>(TownRivals::RUN_FRAME_RATE); ++k) {
        const float t = k / TownRivals::RUN_FRAME_RATE;
        // Positions are rounded to two decimals and rotation parts to three. At t = 1, x is
        // sin(0.3) * 4000 = 1182.08, rounded to 1182, which gives 11.82. The rotation is a turn
        // about the y axis alone.
        GhostManager::Frame f({std::round(std::sin(t * 0.3f) * 4000.0f) / 100.0f, -0.03f,
                               std::round(std::cos(t * 0.2f) * 6000.0f) / 100.0f},
                              eng::Quaternion(0, std::round(std::sin(t) * 1000.0f) / 1000.0f, 0,
                                              std::round(std::cos(t) * 1000.0f) / 1000.0f),
                              k % 5 == 0 ? 1 : 0);
        // Every fifth sample carries metadata numbered in sequence: k = 0, 5, 10 give 0, 1, 2.
        if (k % 5 == 0) f.AddMetadata(GhostManager::Metadata(0, k / 5));
        minute.m_frames.push_back(f);
    }
    // The run does not change between rounds, so the size kept from the last round stands for all
    // of them. It covers exactly one minute and needs no division by time.
    size_t synthetic = 0;
    for (auto _ : state) {
        const std::string text = GhostManager::ToJson(minute);
        synthetic = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // For example, 30,720 bytes over 120 seconds are 30 KB over 2 minutes, so 15 KB per minute.
    // The test avoids dividing by zero when no run was read.
    state.counters["shipped_kb_per_min"] = seconds > 0.0 ? bytes / 1024.0 / (seconds / 60.0) : 0.0;
    state.counters["shipped_runs_s"] = seconds;
    state.counters["synthetic_kb_per_min"] = static_cast<double>(synthetic) / 1024.0;
}
BENCHMARK(BM_GhostFileSizePerMinute)->Unit(benchmark::kMicrosecond);

// ---- recording ---------------------------------------------------------------------------------

// Empty headless frames at 60 a second; with `record`, a run sampled on each (at 60 samples a
// second, every call writes a frame: the dearest case), with a swallow event and its metadata on
// every tenth frame.
void BM_RecordingFrame(benchmark::State& state) {
    const bool record = state.range(0) != 0;
    zdtest::TestEngine engine(1.0f / 60, false);
    ResetSingletons();
    GhostManager* g = GhostManager::Instance();
    g->SetFrameRate(60.0f);
    // Started in both variants, so the two differ only in the sampling calls inside the loop.
    g->StartRecording({}, eng::Quaternion::identity());
    int k = 0;
    for (auto _ : state) {
        engine.Step();
        if (!record) continue;
        // k is raised before the test, so the first event falls on the tenth recorded frame, not
        // the first.
        if (++k % 10 == 0) {
            g->RecordEvent(0);
            g->AddMetadata(0, k);
        }
        g->Record({std::sin(k * 0.01f) * 40.0f, 0.0f, k * 0.001f}, eng::Quaternion::identity());
        // At one stored frame per call, the restart comes after about 333 simulated seconds
        // (20,001 / 60).
        if (g->RecordedFrames().size() > 20000) g->StartRecording({}, eng::Quaternion::identity());  // bounded memory
    }
    ResetSingletons();
}
BENCHMARK(BM_RecordingFrame)->ArgName("recording")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- a town frame ------------------------------------------------------------------------------

struct Town {
    // Held by pointer so that the destructor can end the engine at a chosen point, before the
    // managers are reset and the folder is deleted.
    std::unique_ptr<eng::Engine> engine;
    // Not owned: it belongs to an object of the engine above and is valid only while that engine
    // lives.
    eng::Transform* creature = nullptr;
    std::string data;
    // Simulated seconds since construction, warm-up frames included; the creature's position is a
    // function of it.
    float t = 0.0f;

    explicit Town(bool rivals) {
        data = zdtest::MakeTempDir("rivals-bench");
        eng::EngineConfig c;
        c.headless = true;
        c.dataDir = data;
        engine = std::make_unique<eng::Engine>(c);
        ResetSingletons();
        eng::GameObject* cam = eng::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<eng::Camera>();
        cam->GetTransform()->SetPosition({0, 30, -30});
        cam->GetTransform()->SetEulerAngles({45, 0, 0});
        // One unit apart, 100 to a row: i = 12345 lands at x = 45, z = 123. The blocks are given
        // no components here, so they add objects to the frame but no renderers or colliders.
        for (int i = 0; i < TOWN_OBJECTS; ++i)
            eng::GameObject::Create("Block")->GetTransform()->SetPosition(
                {static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
        creature = eng::GameObject::Create("Creature")->GetTransform();
        PlayerManager::Instance()->SetPlayerTransform(creature);
        eng::GameObject* canvas = eng::GameObject::Create("Canvas");
        canvas->AddComponent<eng::RectTransform>();
        eng::Canvas* root = canvas->AddComponent<eng::Canvas>();
        canvas->AddComponent<eng::CanvasScaler>()->SetReferenceResolution({1242, 2208});
        ScreenManager::Instance()->SetRootCanvas(root);
        ZDGameplay::ResourcesManager::Instance()->RegisterResource("PLAYER_CASH");
        GameScreenManager::PushScreen(GameScreenManager::ScreenID::GAME_SCREEN);
        if (rivals) {
            eng::GameObject::Create("Rivals")->AddComponent<TownRivals>()->m_townId = "1";
            AddLife();
        }
        // Half a simulated second, run in the constructor and so outside the timed loop.
        for (int k = 0; k < 30; ++k) Step();  // the runs read, the ghost and the board made
    }
    // The order matters: pending ghost writes are finished while their folder still exists, then
    // the engine goes, then the managers, and the folder last. The error code keeps a failed
    // delete from throwing out of the destructor.
    ~Town() {
        GhostManager::FlushWrites();
        engine.reset();
        ResetSingletons();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    void AddLife() {
        // Homes form a grid of 6 by 3, 30 units apart, centred on the origin. The integer division
        // picks the row: f = 8 gives column 2 and row 1, so x = -15, z = 0.
        for (int f = 0; f < 18; ++f) {
            const eng::Vector3 home((f % 6) * 30.0f - 75.0f, 0.0f, (f / 6) * 30.0f - 30.0f);
            eng::GameObject* lead = eng::GameObject::Create("Flock");
            lead->GetTransform()->SetPosition(home);
            lead->AddComponent<ZDGameplay::FlockLead>();
            BirdFlock* flock = lead->AddComponent<BirdFlock>();
            // Ten birds at steps of 0.6 radians on a circle of radius 2 reach 5.4 radians, short
            // of a full turn, so no two start on the same spot.
            for (int b = 0; b < 10; ++b) {
                eng::GameObject* bird = eng::GameObject::Create("Bird");
                bird->GetTransform()->SetPosition(home + eng::Vector3(std::cos(b * 0.6f) * 2.0f, 0, std::sin(b * 0.6f) * 2.0f));
                bird->AddComponent<ZDGameplay::FlockAgent>();
                bird->AddComponent<Bird>()->m_flock = flock;
            }
        }
        for (int k = 0; k < 20; ++k) {
            eng::GameObject* route = eng::GameObject::Create("Route");
            auto* spline = route->AddComponent<ZDGameplay::Spline>();
            // Five columns by four rows, 56 units apart. Each loop is 54 wide, which leaves 2
            // units between neighbours. k = 7 gives x0 = -28, z0 = -56.
            const float x0 = (k % 5) * 56.0f - 140.0f, z0 = (k / 5) * 56.0f - 112.0f;
            spline->m_isInWorldSpace = true;
            // A square of four cubic Bezier sides sharing their corners: 4 * 3 + 1 = 13 points.
            // The inner points lie at thirds of each side, which keeps the sides straight, and the
            // last point repeats the first to close the loop.
            spline->m_points = {{x0, 0, z0}, {x0, 0, z0 + 18}, {x0, 0, z0 + 36}, {x0, 0, z0 + 54},
                                {x0 + 18, 0, z0 + 54}, {x0 + 36, 0, z0 + 54}, {x0 + 54, 0, z0 + 54},
                                {x0 + 54, 0, z0 + 36}, {x0 + 54, 0, z0 + 18}, {x0 + 54, 0, z0},
                                {x0 + 36, 0, z0}, {x0 + 18, 0, z0}, {x0, 0, z0}};
            // One mode per corner point, the repeated start included: points 0, 3, 6, 9 and 12.
            spline->m_modes.assign(5, ZDGameplay::Spline::BezierControlPointMode::Free);
            spline->m_loop = true;
            spline->m_distributedEvaluation = true;
            // Called once the points and flags are set; changing the points later would call for
            // computing it again.
            spline->ComputeDistribution();
            eng::GameObject* car = eng::GameObject::Create("Car");
            car->SetLayer(0);
            car->AddComponent<eng::BoxCollider>();
            car->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
            SplineCar* drive = car->AddComponent<SplineCar>();
            drive->m_spline = spline;
            drive->m_u = 0.3f;
        }
    }
    // Moves the creature before running the frame, so the frame works with the new position. The
    // path stays within 60 units in x and 40 in z and repeats after about 63 simulated seconds.
    void Step() {
        t += 1.0f / 60;
        creature->SetPosition({std::sin(t * 0.4f) * 60.0f, 0.0f, std::cos(t * 0.3f) * 40.0f});
        engine->Frame(1.0f / 60);
    }
};

void BM_TownFrame(benchmark::State& state) {
    Town town(state.range(0) != 0);
    for (auto _ : state) town.Step();
    // Without rivals there is no current TownRivals and these counters are left out. With them,
    // ghost and board show whether the scene held both when the timing ended.
    if (TownRivals* r = TownRivals::Current()) {
        state.counters["ghost"] = r->Ghost() ? 1 : 0;
        state.counters["board"] = r->Board() ? 1 : 0;
        state.counters["competitors"] = static_cast<double>(ZDGameplay::Ranking::RankedPlayers().size());
    }
}
BENCHMARK(BM_TownFrame)->ArgName("rivals_and_life")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
