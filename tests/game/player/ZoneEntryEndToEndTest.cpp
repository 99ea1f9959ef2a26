// The skip and the shop through the finger only, on the Playground: a lift on any frame round the
// creature's entry into a zone, and walks that pass the shop by.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "harness/GameProcess.h"
#include "harness/TestEngine.h"

namespace {

constexpr double kFrame = 0.02;  // --fixed-dt

using zdtest::GameRun;

GameRun PlayScript(const std::string& dir, const std::string& name, const std::string& script, int frames) {
    const std::string path = dir + "/" + name + ".input";
    std::ofstream(path) << script;
    return zdtest::RunGameProcess(ZD_GAME_BINARY,
                                  "--headless --scene Playground --fixed-dt 0.02 --frames " + std::to_string(frames) +
                                      " --input-script " + path + " --data-dir " + dir + "/" + name,
                                  dir + "/" + name + ".json");
}

/// Runs the scripts side by side (each is its own game process).
std::vector<GameRun> PlayAll(const std::string& dir, const std::vector<std::string>& scripts, int frames) {
    std::vector<std::future<GameRun>> running;
    for (size_t i = 0; i < scripts.size(); ++i)
        running.push_back(std::async(std::launch::async, PlayScript, dir, "run" + std::to_string(i), scripts[i], frames));
    std::vector<GameRun> out;
    for (auto& f : running) out.push_back(f.get());
    return out;
}

std::string Time(double t) {
    std::ostringstream s;
    s.precision(2);
    s << std::fixed << t;
    return s.str();
}

// The Playground walk: two rubble piles, then to the skip (the lift at `skipLift`), then right
// along the shop's front and up through its doorway (the lift at `shopLift`), a purchase and the
// close button. Without the turn into the doorway the walk passes the shop by.
std::string Walk(double skipLift, double shopLift, bool intoTheShop = true) {
    return "0.50 down 0.50 0.30\n0.55 move 0.404 0.59\n1.90 up\n2.10 down 0.50 0.40\n2.15 move 0.759 0.532\n"
           "3.30 up\n3.50 down 0.50 0.40\n3.55 move 0.179 0.322\n" +
           Time(skipLift) + " up\n8.00 down 0.50 0.40\n8.05 move 0.85 0.40\n" +
           (intoTheShop ? "10.10 move 0.50 0.75\n" : "") + Time(shopLift) +
           " up\n12.5 tap RowSpeed/BuyButton\n13.5 tap CloseButton\n";
}

double FirstAt(const nlohmann::json& report, const char* event) {
    const auto& firsts = report["events_first_at"];
    return firsts.contains(event) ? firsts[event].get<double>() : -1.0;
}

TEST(ZoneEntryEndToEnd, ALiftOnAnyFrameRoundAnEntryNeitherLosesTheHaulNorFreezesTheShop) {
    const std::string dir = zdtest::MakeTempDir("zdzones");
    // Where the entries fall when the finger stays down through them.
    const GameRun base = PlayScript(dir, "base", Walk(5.10, 11.0), 900);
    ASSERT_EQ(base.exitCode, 0);
    ASSERT_TRUE(base.report.is_object());
    const double skipAt = FirstAt(base.report, "BeginVomitingEvent");
    const double shopAt = FirstAt(base.report, "ShopOpenedEvent");
    ASSERT_GT(skipAt, 3.55);
    ASSERT_LT(skipAt, 5.10) << "the walk reaches the skip before its lift";
    ASSERT_GT(shopAt, 10.10) << "the shop opens only once the creature turns into its doorway";
    ASSERT_LT(shopAt, 11.0);

    std::vector<std::string> scripts;
    std::vector<double> lifts;
    for (int k = -4; k <= 4; ++k) {
        scripts.push_back(Walk(skipAt + k * kFrame, 11.0));
        lifts.push_back(skipAt + k * kFrame);
    }
    for (int k = -4; k <= 4; ++k) {
        scripts.push_back(Walk(5.10, shopAt + k * kFrame));
        lifts.push_back(shopAt + k * kFrame);
    }
    const std::vector<GameRun> runs = PlayAll(dir, scripts, 900);
    int skipEntries = 0, shopEntries = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const bool atSkip = i < 9;
        SCOPED_TRACE((atSkip ? "skip, lift at " : "shop, lift at ") + Time(lifts[i]));
        const GameRun& r = runs[i];
        ASSERT_EQ(r.exitCode, 0);
        ASSERT_TRUE(r.report.is_object());
        const auto& events = r.report["events"];
        const auto& creature = r.report["creature"];
        if (atSkip) {
            // Stopped short of the skip, the creature keeps its haul (and the shop's taps may find no
            // panel); once in, it pays.
            if (events.value("BeginVomitingEvent", 0) == 0) continue;
            ++skipEntries;
            EXPECT_EQ(events.value("FinishedVomitingEvent", 0), 1);
            EXPECT_GE(r.report.value("cash_earned", 0LL), 20) << "the haul was paid";
            EXPECT_LE(creature.value("pieces", -1), 3) << "nothing but stragglers is left in the belly";
        } else {
            if (events.value("ShopOpenedEvent", 0) == 0) continue;
            ++shopEntries;
            EXPECT_NEAR(creature["position"][0].get<double>(), 8.5, 0.05) << "it walked to the counter";
            EXPECT_EQ(events.value("UpgradePurchasedEvent", 0), 1);
            EXPECT_EQ(events.value("ShopClosedEvent", 0), 1);
            EXPECT_EQ(creature.value("state", std::string()), "IDLE") << "and is free again";
            EXPECT_EQ(r.report.value("input_script_failures", -1), 0) << "both taps found their buttons";
        }
    }
    EXPECT_GE(skipEntries, 5) << "lifts from the entry frame on all enter the skip";
    EXPECT_GE(shopEntries, 5) << "lifts from the entry frame on all enter the shop";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST(ZoneEntryEndToEnd, TheBackKeyClosesTheShopPanel) {
    const std::string dir = zdtest::MakeTempDir("zdzones");
    std::string script = Walk(5.10, 11.0);
    script.replace(script.find("13.5 tap CloseButton"), std::string("13.5 tap CloseButton").size(), "13.5 back");
    const GameRun r = PlayScript(dir, "back", script, 800);
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_TRUE(r.report.is_object());
    EXPECT_EQ(r.report["events"].value("ShopOpenedEvent", 0), 1);
    EXPECT_EQ(r.report["events"].value("ShopClosedEvent", 0), 1);
    EXPECT_EQ(r.report["creature"].value("state", std::string()), "IDLE");
    EXPECT_EQ(r.report.value("input_script_failures", -1), 0);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// The creature walks along the shop's front, past its doorway and on beyond its side wall: the
// shop stays shut, the camera stays on the walk, and the finger keeps control.
TEST(ZoneEntryEndToEnd, AWalkPastTheShopDoesNotOpenIt) {
    const std::string dir = zdtest::MakeTempDir("zdzones");
    const GameRun r = PlayScript(dir, "past", Walk(5.10, 11.2, false), 700);
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_TRUE(r.report.is_object());
    const auto& events = r.report["events"];
    EXPECT_EQ(events.value("ShopOpenedEvent", 0), 0);
    const auto& creature = r.report["creature"];
    EXPECT_GT(creature["position"][0].get<double>(), 8.5 + 1.5) << "it got past the doorway";
    EXPECT_NE(creature.value("state", std::string()), "SHOPPING");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
