// The whole loop on the Playground, driven only by an input script: the finger steers the
// creature through a wall of blocks and rubble, it vomits at the skip, walks into the shop, and a
// tap buys speed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "game/player/InputScript.h"
#include "harness/TestEngine.h"

namespace {

// The game runs as a child process through the shell, leaving its report and its stderr inside
// `dir`. The caller gets the exit code through `exitCode` and the parsed report as the return
// value, so both have to be checked before the report's fields mean anything.
nlohmann::json RunPlayground(const std::string& script, const std::string& dir, int frames, int& exitCode) {
    const std::string report = dir + "/report.json";
    const std::string cmd = std::string(ZD_GAME_BINARY) + " --headless --scene Playground --frames " +
                            std::to_string(frames) + " --input-script " + script + " --data-dir " + dir +
                            " --report " + report + " >/dev/null 2>" + dir + "/stderr.txt";
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code. WEXITSTATUS only has a meaning after a
    // normal exit, so a child ended by a signal gives -1, which no expected code matches.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    // The false turns parse exceptions off. A report that was never written reads as empty text
    // and gives a discarded value, for which is_object() is false.
    return nlohmann::json::parse(text.str(), nullptr, false);
}

TEST(PlaygroundEndToEnd, TheFingerTakesRubbleToTheSkipAndCashToTheShop) {
    const std::string dir = zdtest::MakeTempDir("zdplayground");
    int rc = 0;
    const auto j = RunPlayground(std::string(ZD_SOURCE_DIR) + "/tests/app/playground.input", dir, 900, rc);
    // These two are ASSERTs because everything below reads the report. A failed one returns at
    // once and skips the removal at the end, so the directory keeps stderr.txt for a look at what
    // happened.
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(j.is_object());
    const auto& events = j["events"];
    EXPECT_GE(events.value("BlockReleasedEvent", 0), 10) << "the first walk smashes the garden wall";
    const auto& creature = j["creature"];
    const int carried = creature.value("pieces", -1);
    // What was swallowed before the skip; a straggler may still fly in on the way to the shop.
    const int swallowed = events.value("BlockCollectedEvent", 0) - carried;
    // Collected pieces minus those still carried: 26 collected with 2 in hand at the end make 24
    // swallowed before the skip.
    EXPECT_GE(swallowed, 20) << "the walk goes through the wall's blocks and two piles";
    EXPECT_LE(carried, 3);
    // An event that never happened falls back to 0, so a missing name fails these checks just as a
    // wrong count does.
    EXPECT_EQ(events.value("BeginVomitingEvent", 0), 1);
    EXPECT_EQ(events.value("FinishedVomitingEvent", 0), 1);
    EXPECT_EQ(events.value("ShopOpenedEvent", 0), 1);
    EXPECT_EQ(events.value("UpgradePurchasedEvent", 0), 1);
    EXPECT_EQ(events.value("ShopClosedEvent", 0), 1);
    // The default of -1 makes a report without this field fail instead of passing as zero
    // failures.
    EXPECT_EQ(j.value("input_script_failures", -1), 0);
    // The scene starts the player at 240: the skip paid one unit per piece and speed cost what the
    // shipped configuration asks for its second level (the row starts at the first).
    std::ifstream configFile(std::string(ZD_SOURCE_DIR) + "/content/Configs/ConfigParams.json");
    const auto config = nlohmann::json::parse(configFile, nullptr, false);
    // Index 1 is the price of the second level. 250 is used when the configuration does not parse
    // to an object or has no speedCosts.
    const long long speedCost =
        config.is_object() && config["fields"].contains("speedCosts") ? config["fields"]["speedCosts"][1].get<long long>() : 250;
    // With 24 swallowed and a cost of 250 this expects 240 + 24 - 250 = 14.
    EXPECT_EQ(j.value("cash", -1LL), 240 + swallowed - speedCost);
    EXPECT_NEAR(creature.value("speed", 0.0), 6.5 + 0.6, 1e-4) << "the speed upgrade reached the creature";
    EXPECT_EQ(creature.value("state", std::string()), "IDLE") << "the shop closed";
    EXPECT_NEAR(creature["position"][0].get<double>(), 8.5, 0.05) << "it stands at its shop spot";
    // The error_code overload does not throw, so a failed cleanup cannot fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST(PlaygroundEndToEnd, ABadScriptLineIsAUsageErrorNamingTheLine) {
    const std::string dir = zdtest::MakeTempDir("zdplayground");
    const std::string script = dir + "/bad.input";
    std::ofstream(script) << "# fine\n0.5 down 0.5 0.5\n1.0 wiggle 0.2 0.2\n";
    int rc = 0;
    RunPlayground(script, dir, 10, rc);
    EXPECT_EQ(rc, 2);
    std::ifstream err(dir + "/stderr.txt");
    std::stringstream text;
    text << err.rdbuf();
    EXPECT_NE(text.str().find("line 3"), std::string::npos) << text.str();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// Seven lines give five commands, as the comment and the blank line yield none. Sorted by time
// they are 0.5 down, 1 move, 2.0 up, 2.0 up with a position, 3 tap.
TEST(InputScriptTest, ParsesEveryCommandAndRefusesBadLines) {
    std::vector<InputScript::Command> commands;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("2.0 up\n# a comment\n\n0.5 down 0.25 0.75   # finger\n1 move 1 0\n"
                                   "3 tap RowSpeed/BuyButton\n2.0 up 0.5 0.5\n",
                                   commands, error))
        << error;
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0].kind, InputScript::Kind::DOWN) << "sorted by time";
    EXPECT_EQ(commands[0].position, eng::Vector2(0.25f, 0.75f));
    EXPECT_EQ(commands[2].kind, InputScript::Kind::UP);
    EXPECT_FALSE(commands[2].hasPosition) << "equal times keep the file's order";
    EXPECT_TRUE(commands[3].hasPosition);
    EXPECT_EQ(commands[4].target, "RowSpeed/BuyButton");

    // `says` is only the start of the expected error. The entry with a leading newline shows that
    // blank lines still count towards the line number, and 1.5 is refused where the 1 in the good
    // script is accepted.
    const struct {
        const char* text;
        const char* says;
    } bad[] = {
        {"x down 0.5 0.5", "line 1: 'x' is not a time"},
        {"-1 up", "line 1: '-1' is not a time"},
        {"0.5", "line 1: a command"},
        {"\n0.5 down 0.5", "line 2: down needs X Y"},
        {"0.5 move 1.5 0.2", "line 1: move needs X Y"},
        {"0.5 up 0.2", "line 1: up takes X Y"},
        {"0.5 tap", "line 1: tap needs"},
        {"0.5 jump", "line 1: unknown command 'jump'"},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(InputScript::Parse(b.text, commands, error)) << b.text;
        // rfind with position 0 can only match at the very start, so this is a starts-with test.
        EXPECT_EQ(error.rfind(b.says, 0), 0u) << b.text << " -> " << error;
    }
}

}  // namespace
