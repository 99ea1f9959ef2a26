// The developer tooling's cost. The frame of a headless engine holding a town's worth of objects
// (20,000, as many as a town's wall blocks) and a HUD element that moves every frame, without the tooling, with the frame-rate overlay shown
// (and its collector raising the frame rate four times a second), with the debug menu built and
// closed, and with it open on the console. The overlay's cost is the difference between the first
// two (target: under 20 us a frame); a closed menu should cost nothing measurable. Then the log
// capture: 10,000 messages into the console's ring, whose memory stays within a fixed bound however
// many come (counters: bytes held, messages kept).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Engine.h"
#include "game/debug/ConsoleDebugPage.h"
#include "game/debug/DebugMenu.h"
#include "game/debug/Performance.h"

namespace {

constexpr int TOWN_OBJECTS = 20000;

// A HUD element that moves every frame, as the game's edge arrows and follow labels do: the UI lays
// its canvases out each frame, so what the tooling adds to every canvas walk shows.
class MovingMarker : public eng::Behaviour {
public:
    eng::Ref<eng::RectTransform> rect;
    void Update() override {
        if (eng::RectTransform* r = rect.Get()) r->SetAnchoredPosition({static_cast<float>(eng::Time::FrameCount() % 200), 0});
    }
};
enum class Tooling { NONE, OVERLAY, MENU_CLOSED, MENU_OPEN_CONSOLE };

struct World {
    std::unique_ptr<eng::Engine> engine;
    explicit World(Tooling tooling) {
        eng::Log::SetEchoToStderr(false);
        eng::EngineConfig c;
        c.headless = true;
        engine = std::make_unique<eng::Engine>(c);
        for (int i = 0; i < TOWN_OBJECTS; ++i)
            eng::GameObject::Create("Block")->GetTransform()->SetPosition(
                {static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
        eng::GameObject* hud = eng::GameObject::Create("Hud");
        hud->AddComponent<eng::Canvas>();
        eng::GameObject* marker = eng::GameObject::Create("Marker", hud->GetTransform());
        auto* rect = marker->AddComponent<eng::RectTransform>();
        marker->AddComponent<eng::UIImage>();
        hud->AddComponent<MovingMarker>()->rect = rect;
        if (tooling == Tooling::OVERLAY) {
            auto* fps = ZDDebug::Performance::FPSUICreatorTool::CreateFPSCanvas();
            fps->GetGameObject()->AddComponent<ZDDebug::Performance::PerformanceDataCollector>();
            fps->OnToggleInGameFPS(true);
        }
        if (tooling == Tooling::MENU_CLOSED || tooling == Tooling::MENU_OPEN_CONSOLE) {
            auto* menu = ZDDebug::DebugMenu::DebugMenuCreatorTool::CreateDebugMenu();
            for (int i = 0; i < 6; ++i) engine->Frame(1.0f / 60);
            if (tooling == Tooling::MENU_OPEN_CONSOLE) {
                menu->OnTogglePressed();
                menu->SwitchToPage(5);
            }
        }
        for (int i = 0; i < 60; ++i) engine->Frame(1.0f / 60);
    }
    ~World() {
        engine.reset();
        eng::Log::SetEchoToStderr(true);
    }
};

void BM_TownFrame(benchmark::State& state) {
    World w(static_cast<Tooling>(state.range(0)));
    for (auto _ : state) w.engine->Frame(1.0f / 60);
}
BENCHMARK(BM_TownFrame)
    ->ArgName("tooling")
    ->Arg(static_cast<int>(Tooling::NONE))
    ->Arg(static_cast<int>(Tooling::OVERLAY))
    ->Arg(static_cast<int>(Tooling::MENU_CLOSED))
    ->Arg(static_cast<int>(Tooling::MENU_OPEN_CONSOLE))
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

// The overlay's own work in a frame, alone: the collector's sample and, when its interval is up,
// the new text and colour.
void BM_OverlayWork(benchmark::State& state) {
    World w(Tooling::OVERLAY);
    auto* collector = eng::GameObject::FindObjectOfType<ZDDebug::Performance::PerformanceDataCollector>();
    for (auto _ : state) collector->Update();
}
BENCHMARK(BM_OverlayWork)->Unit(benchmark::kNanosecond);

// 10,000 messages into the console of a closed menu (the page is built and capturing).
void BM_LogCapture10000(benchmark::State& state) {
    World w(Tooling::MENU_CLOSED);
    auto* page = ZDDebug::Console::ConsoleDebugPage::Instance();
    const std::string text = "[GAME_CORE] a message of a usual length, with a number 12345 in it";
    size_t bytes = 0, kept = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) eng::Log::Warning(text);
        bytes = page->RingBytes();
        kept = page->AllLogs().size();
    }
    state.counters["ring_KiB"] = static_cast<double>(bytes) / 1024.0;
    state.counters["kept"] = static_cast<double>(kept);
    state.counters["max_kept"] = static_cast<double>(ZDDebug::Console::ConsoleDebugPage::MAX_LOGS);
    state.counters["bound_KiB"] =
        static_cast<double>(ZDDebug::Console::ConsoleDebugPage::MAX_LOGS *
                            (sizeof(ZDDebug::Console::ConsoleLog) + 3 * ZDDebug::Console::ConsoleDebugPage::MAX_MESSAGE_BYTES +
                             2 * ZDDebug::Console::ConsoleDebugPage::MAX_STACKTRACE_BYTES)) / 1024.0;
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_LogCapture10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
