/*
 * Checks the frame rate overlay, the data collector and the frame counter widget. The overlay and
 * the collector are driven through the static PerformanceEvents calls, and a fixed time step makes
 * the expected rates exact. The widget is ticked by hand with millisecond times instead.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/debug/Performance.h"
#include "harness/TestEngine.h"

namespace {

using ZDDebug::Performance::FPSUICreatorTool;
using ZDDebug::Performance::InGameFPS;
using ZDDebug::Performance::PerformanceEvents;

TEST(PerformanceOverlay, ColourThresholds) {
    struct Case {
        float fps;
        eng::Color colour;
    };
    // Both limits belong to the lower band: 30.0 is still red and 45.0 still yellow, and the next
    // colour starts just above.
    const Case cases[] = {{30.0f, eng::Color::red()},      {30.1f, InGameFPS::YELLOW}, {45.0f, InGameFPS::YELLOW},
                          {45.1f, eng::Color::green()},    {0.0f, eng::Color::red()}};
    for (const Case& c : cases) EXPECT_TRUE(InGameFPS::ColourFor(c.fps) == c.colour) << c.fps;
}

TEST(PerformanceOverlay, StartsHiddenAndFollowsTheEvents) {
    zdtest::TestEngine e(1.0f / 60.0f);
    InGameFPS* fps = FPSUICreatorTool::CreateFPSCanvas();
    e.Step();
    EXPECT_FALSE(fps->Shown());
    // Until a value event arrives the text has its initial form, without the space before the
    // colon and the decimal that events give it.
    EXPECT_EQ(fps->FpsText()->GetText(), "FPS: 60");
    PerformanceEvents::SendActivateFPSEvent(true);
    PerformanceEvents::SendActivateFPSEvent(true);
    EXPECT_TRUE(fps->Shown());
    EXPECT_EQ(fps->PrecacheRuns(), 2) << "turning the overlay on again restarts the pre-caching";
    // 44.96 is shown with one decimal as 45.0, and it is yellow because it is not above 45.
    PerformanceEvents::SendFPSValuesEvent(44.96f);
    EXPECT_EQ(fps->FpsText()->GetText(), "FPS : 45.0");
    EXPECT_TRUE(fps->FpsText()->GetColor() == InGameFPS::YELLOW);
    PerformanceEvents::SendActivateFPSEvent(false);
    EXPECT_FALSE(fps->Shown());
    eng::Object::Destroy(fps->GetGameObject());
    // Destruction is completed by the step, so the events below are sent with the overlay gone.
    e.Step();
    // Gone: the events reach no one and nothing fails.
    PerformanceEvents::SendFPSValuesEvent(10.0f);
    PerformanceEvents::SendActivateFPSEvent(true);
}

TEST(PerformanceOverlay, CollectorReportsTheFrameRateAndWritesACollection) {
    zdtest::TestEngine e(1.0f / 60.0f);
    InGameFPS* fps = FPSUICreatorTool::CreateFPSCanvas();
    auto* collector = fps->GetGameObject()->AddComponent<ZDDebug::Performance::PerformanceDataCollector>();
    e.Step(2);
    PerformanceEvents::SendActivateFPSEvent(true);
    PerformanceEvents::SendStartPerformanceDataCollectionEvent("Game Name");
    // Sixty steps of 1/60 s make one second, giving a rate of 60.0 and one line in the file for
    // each step.
    e.Step(60);
    EXPECT_EQ(fps->FpsText()->GetText(), "FPS : 60.0");
    EXPECT_TRUE(collector->Collecting());
    // The collection is stopped before the file is opened, so the count below sees all its lines.
    PerformanceEvents::SendStopPerformanceDataCollectionEvent();
    ASSERT_FALSE(collector->LastFile().empty());
    std::FILE* f = std::fopen(collector->LastFile().c_str(), "r");
    ASSERT_NE(f, nullptr);
    int lines = 0;
    for (int c; (c = std::fgetc(f)) != EOF;) lines += c == '\n';
    std::fclose(f);
    EXPECT_EQ(lines, 60);
}

TEST(FrameCounter, AveragesTheLastThirtyFrames) {
    zdtest::TestEngine e;
    eng::GameObject* go = eng::GameObject::Create("Counter");
    auto* text = go->AddComponent<eng::Text>();
    auto* w = go->AddComponent<FrameCounterWidget>();
    // Without this start value the first tick would measure from some other time instead of a 20
    // ms frame.
    w->m_lastTime = 1000;
    // Frames of 20 ms give 1000 / 20 = 50. Forty ticks exceed MAX_SAMPLES, so the oldest samples
    // have to be dropped.
    for (int i = 1; i <= 40; ++i) w->Tick(1000 + 20 * i);
    EXPECT_EQ(text->GetText(), "FPS: 50");
    EXPECT_EQ(w->Samples().size(), FrameCounterWidget::MAX_SAMPLES);
    w->Tick(1000 + 20 * 40);  // two frames in one millisecond: no sample, no division by zero
    EXPECT_EQ(text->GetText(), "FPS: 50");
}

}  // namespace
