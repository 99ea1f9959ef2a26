// The game's own content with one thing broken, run through the game binary: a level list that
// cannot be played is reported by the content check and refused by the game, a first scene that
// cannot load ends the run with an error, and a resource that cannot be read is reported once.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "harness/TestEngine.h"

namespace fs = std::filesystem;

namespace {

// Each test works on its own copy of the content in a temporary folder, overwrites some files
// there and starts the game as a separate process. Game waits for that process and returns its
// exit code with all it printed, and the tests judge by these two alone. SetUp must have made the
// copy before Write can replace anything in it. TearDown removes the folder with the copy, the log
// and the game's data.
struct GameRun {
    // Stays -1 unless the command ended by a normal exit, so an abnormal end is not taken for
    // success.
    int exitCode = -1;
    std::string log;
};

class BrokenContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = zdtest::MakeTempDir("zdbroken");
        // Stops before the copy: with an empty dir, content() would be "/content" at the root of
        // the file system.
        ASSERT_FALSE(dir.empty());
        std::error_code ec;
        fs::copy(fs::path(ZD_SOURCE_DIR) / "content", content(), fs::copy_options::recursive, ec);
        ASSERT_FALSE(ec) << ec.message();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string content() const { return dir + "/content"; }
    void Write(const std::string& relative, const std::string& text) const {
        // The temporary stream closes at the end of this statement, so the whole text is in the
        // file before the game starts.
        std::ofstream(content() + "/" + relative, std::ios::binary | std::ios::trunc) << text;
    }
    GameRun Game(const std::string& args) const {
        const std::string logFile = dir + "/log.txt";
        // Standard output is redirected first and 2>&1 then follows it, so errors land in the same
        // file. Each run overwrites the log, but runs within one test share the data folder.
        const std::string cmd = std::string(ZD_GAME_BINARY) + " " + args + " --data-dir " + dir + "/data >" +
                                logFile + " 2>&1";
        GameRun r;
        const int status = std::system(cmd.c_str());
        if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
        std::ifstream in(logFile);
        std::stringstream text;
        text << in.rdbuf();
        r.log = text.str();
        return r;
    }
    static int Occurrences(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    std::string dir;
};

const char* LevelList(const std::string& levels) {
    // Static so that the returned pointer outlives the call; it holds until the next call rewrites
    // the text. An empty argument gives "levels": [], the empty list case.
    static std::string text;
    text = R"({"type": "MultiSceneListData", "fields": {"levels": [)" + levels + "]}}";
    return text.c_str();
}

TEST_F(BrokenContentTest, ALevelListThatCannotBePlayedIsReportedAndRefused) {
    struct Case {
        const char* name;
        std::string levels;
        const char* checked;  // what the content check says
        const char* refused;  // what the game says
    };
    const Case cases[] = {
        {"a missing scene", R"({"clientId": "town_1", "scenes": ["NoSuchTown"]})", "no scene 'NoSuchTown'",
         "no scene 'NoSuchTown' to load"},
        {"an empty list", "", "the level list is empty", "the level list cannot be played"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("Configs/LevelList.json", LevelList(c.levels));
        const GameRun check = Game("--check-content " + content());
        // The content check must exit with exactly 1, while the game itself may end with any code
        // but 0.
        EXPECT_EQ(check.exitCode, 1) << check.log;
        EXPECT_NE(check.log.find(c.checked), std::string::npos) << check.log;
        const GameRun play = Game("--headless --frames 300 --content " + content());
        EXPECT_NE(play.exitCode, 0) << play.log;
        EXPECT_NE(play.log.find(c.refused), std::string::npos) << play.log;
    }
}

TEST_F(BrokenContentTest, AMainSceneThatCannotLoadEndsTheRunWithAnError) {
    // The JSON breaks off inside the array, so the file exists but does not parse.
    Write("Scenes/MainScene.json", "{\"objects\": [ broken");
    const GameRun play = Game("--headless --frames 300 --content " + content());
    EXPECT_NE(play.exitCode, 0) << play.log;
    EXPECT_NE(play.log.find("the main scene 'MainScene' cannot be loaded"), std::string::npos) << play.log;
}

TEST_F(BrokenContentTest, AFontThatCannotBeReadIsReportedOnce) {
    for (const char* face : {"Regular", "Bold", "Italic", "BoldItalic"})
        Write(std::string("Fonts/LiberationSans-") + face + ".ttf", "not a font");
    // A minute of play: the HUD's texts change all the time.
    const GameRun play = Game("--headless --autoplay --fixed-dt 0.02 --frames 3000 --content " + content());
    EXPECT_EQ(play.exitCode, 0) << play.log;
    // Exactly 1 covers both sides: 0 would mean the failure went unreported, more that it was
    // repeated over the 3000 frames (3000 x 0.02 s = 60 s). A failure prints only the first 4000
    // characters of the log.
    EXPECT_EQ(Occurrences(play.log, "cannot be read (the built-in font"), 1) << play.log.substr(0, 4000);
}

}  // namespace
