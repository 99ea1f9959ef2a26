// A new player's first seconds in the first town, through the finger only: a drag straight up
// from the screen's middle reaches a building and breaks it within five seconds of the touch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "harness/GameProcess.h"
#include "harness/TestEngine.h"

namespace {

TEST(FirstTouchEndToEnd, ADragStraightUpFromTheMiddleBreaksABlockWithinFiveSeconds) {
    const std::string dir = zdtest::MakeTempDir("zdfirsttouch");
    constexpr double touch = 3.0;  // the town is in play by then
    std::ofstream(dir + "/up.input") << touch << " down 0.50 0.50\n" << touch + 0.05 << " move 0.50 0.75\n9.0 up\n";
    const zdtest::GameRun run = zdtest::RunGameProcess(
        ZD_GAME_BINARY, "--headless --fixed-dt 0.02 --frames 500 --input-script " + dir + "/up.input --data-dir " + dir + "/data",
        dir + "/report.json");
    ASSERT_EQ(run.exitCode, 0);
    const auto& j = run.report;
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j.value("level", -1), 0) << "a fresh data folder starts in the first town";
    EXPECT_EQ(j.value("input_script_failures", -1), 0);
    const auto& firsts = j["events_first_at"];
    ASSERT_TRUE(firsts.contains("GameStarted"));
    EXPECT_LT(firsts["GameStarted"].get<double>(), touch) << "the town was in play before the touch";
    ASSERT_TRUE(firsts.contains("BlockReleasedEvent")) << "the drag broke nothing";
    const double released = firsts["BlockReleasedEvent"].get<double>();
    EXPECT_GT(released, touch);
    EXPECT_LE(released - touch, 5.0) << "the first block came loose " << released - touch << " s after the touch";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
