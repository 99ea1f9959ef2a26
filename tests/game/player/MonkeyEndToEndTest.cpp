// Ten minutes of a monkey on the touch screen, on three seeds: random drags, taps anywhere, taps on
// the buttons a player finds (settings, the shop's rows, close) and the back key, played through the
// input script only. Afterwards a few backs must leave nothing open, and every piece of rubble and
// every unit of cash must be accounted for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "harness/GameProcess.h"
#include "harness/TestEngine.h"

namespace {

// Turns a seed into a timed script of touches, button taps and back presses, then lets the game
// binary play it headless and checks the JSON report it writes. The seeds run at once, each in its
// own process with its own files, so nothing is shared but the temp folder. The checks are
// balances over the whole run, not expected values, because no one knows beforehand what a random
// script will earn.
constexpr double kMinutes = 10.0;

std::string MonkeyScript(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    static const char* const buttons[] = {"TopBar/SettingsButton", "CloseButton", "MusicRow/Toggle",
                                          "SoundRow/Toggle", "RowSpeed/BuyButton", "RowSpikes/BuyButton",
                                          "RowMass/BuyButton"};
    std::ostringstream s;
    // Fixed notation makes the precision mean decimals; without it, three significant digits would
    // cut a time such as 123.456 to 123.
    s.setf(std::ios::fixed);
    s.precision(3);
    const double end = kMinutes * 60.0 - 8.0;
    for (double t = 2.0; t < end;) {
        const double pick = unit(rng);
        if (pick < 0.6) {  // a drag with a few turns
            const double x = 0.1 + 0.8 * unit(rng), y = 0.1 + 0.8 * unit(rng);
            s << t << " down " << x << " " << y << "\n";
            // One to four turns: a draw of 0.10 gives 1, a draw of 0.99 gives 1 + 3.
            const int turns = 1 + static_cast<int>(unit(rng) * 4);
            for (int k = 0; k < turns; ++k) {
                t += 0.2 + unit(rng) * 1.2;
                s << t << " move " << unit(rng) << " " << unit(rng) << "\n";
            }
            t += 0.1 + unit(rng) * 1.5;
            s << t << " up\n";
        } else if (pick < 0.8) {  // a tap anywhere
            const double x = unit(rng), y = unit(rng);
            // The finger lifts after 0.06 s, three frames of 0.02 s. The pause below is at least
            // 0.15 s, so the lift comes before the next action.
            s << t << " down " << x << " " << y << "\n" << t + 0.06 << " up\n";
        } else if (pick < 0.92) {
            // The modulo keeps the index in range even if the draw rounds up to 1.0. Both sevens
            // must match the length of the button list.
            s << t << " tap " << buttons[static_cast<size_t>(unit(rng) * 7) % 7] << "\n";
        } else {
            s << t << " back\n";
        }
        t += 0.15 + unit(rng) * 1.0;
    }
    // The loop stops at 592 s, so these land at 593 to 597 s, inside the 600 s run.
    for (int k = 0; k < 5; ++k) s << end + 1.0 + k << " back\n";  // then nothing may be left open
    return s.str();
}

using Outcome = zdtest::GameRun;

Outcome Play(const std::string& dir, unsigned seed) {
    const std::string name = dir + "/seed" + std::to_string(seed);
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game opens it.
    std::ofstream(name + ".input") << MonkeyScript(seed);
    const int frames = static_cast<int>(kMinutes * 60.0 / 0.02);
    return zdtest::RunGameProcess(ZD_GAME_BINARY,
                                  "--headless --fixed-dt 0.02 --frames " + std::to_string(frames) + " --input-script " +
                                      name + ".input --data-dir " + name,
                                  name + ".json", name + ".stderr");
}

TEST(MonkeyEndToEnd, TenMinutesOfRandomTouchesLeaveNothingStuckAndEveryPieceCounted) {
    const std::string dir = zdtest::MakeTempDir("zdmonkey");
    const std::vector<unsigned> seeds = {1, 2, 3};
    std::vector<std::future<Outcome>> runs;
    for (unsigned seed : seeds) runs.push_back(std::async(std::launch::async, Play, dir, seed));
    bool allFine = true;
    for (size_t i = 0; i < runs.size(); ++i) {
        const Outcome o = runs[i].get();
        SCOPED_TRACE("seed " + std::to_string(seeds[i]) + " (script and output kept in " + dir + ")");
        ASSERT_EQ(o.exitCode, 0) << "the game crashed or failed";
        ASSERT_TRUE(o.report.is_object());
        const auto& j = o.report;
        EXPECT_EQ(j.value("popups_open", -1), 0) << "a pop-up is left that back does not close";
        const auto& creature = j["creature"];
        EXPECT_NE(creature.value("state", std::string()), "SHOPPING") << "back left the shop open";
        const int64_t swallowed = j.value("rubble_swallowed", -1LL);
        const int64_t earned = j.value("cash_earned", -1LL), spent = j.value("cash_spent", -1LL);
        const int64_t banked = j.value("cash_banked", -1LL), cash = j.value("cash", -1LL);
        const int64_t carried = creature.value("pieces", -1LL), left = j.value("rubble_left_in_towns", -1LL);
        EXPECT_GT(j["events"].value("BlockReleasedEvent", 0), 0) << "the monkey's drags broke something";
        // Missing fields read as -1 and cannot balance by accident: -1 is not -1 - 1 - 1.
        EXPECT_EQ(swallowed, earned + carried + left) << "every piece swallowed is paid, carried or left behind";
        EXPECT_EQ(earned - spent - banked, cash) << "every unit of cash is spent, banked or held";
        EXPECT_GE(j.value("cash_lowest", -1LL), 0);
        // One failed seed keeps the folder for all of them, since the script is needed to replay
        // it.
        allFine = allFine && !::testing::Test::HasFailure();
    }
    std::error_code ec;
    if (allFine) std::filesystem::remove_all(dir, ec);
}

}  // namespace
