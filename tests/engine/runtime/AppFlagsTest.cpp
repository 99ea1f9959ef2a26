// The game binary's command line: every refused flag or value prints the usage and exits 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "harness/TestEngine.h"

namespace {

// Runs the real game binary as a child process and judges it by its exit code, its error output
// and the files it leaves. RunGame does this for the flag and screenshot tests, which expect 2 for
// a refused command line, 1 for a screenshot that was not written and 0 for a good run. The signal
// test builds its own shell command, because it has to end the game while it runs. Each test works
// in a temporary directory that its runs share and that it deletes at the end.
struct RunResult {
    int exitCode = -1;
    std::string stderrText;
};

// The arguments and the directory go to the shell unquoted: that splits `args` into separate
// flags, but a path with spaces would be split too. The error file is overwritten by each run, so
// the result holds the text of this run alone.
RunResult RunGame(const std::string& args, const std::string& dataDir) {
    const std::string errFile = dataDir + "/stderr.txt";
    const std::string cmd = std::string(ZD_GAME_BINARY) + " --data-dir " + dataDir + " " + args + " >/dev/null 2>" +
                            errFile;
    RunResult r;
    const int status = std::system(cmd.c_str());
    // A shell ended by a signal leaves exitCode at -1, which matches none of the codes the tests
    // expect.
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (FILE* f = std::fopen(errFile.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) r.stderrText.append(buf, n);
        std::fclose(f);
    }
    return r;
}

TEST(AppFlags, RefusedFlagsAndValuesPrintTheUsageAndExitTwo) {
    struct Case {
        const char* args;
        const char* message;  // part of the error line naming what is wrong
    };
    // The seed's limit is tested from both sides: 4294967296 is 2^32 and refused here, while the
    // good run below passes 4294967295, the largest 32-bit value.
    const Case cases[] = {
        {"--headless --bogus", "unknown flag --bogus"},
        {"--headless --frames", "--frames needs"},
        {"--headless --frames ten", "--frames needs a whole number"},
        {"--headless --frames -1", "--frames needs a whole number"},
        {"--headless --fixed-dt 0", "--fixed-dt needs"},
        {"--headless --fixed-dt fast", "--fixed-dt needs"},
        {"--headless --seed -1", "--seed needs"},
        {"--headless --seed 4294967296", "--seed needs"},
        {"--headless=yes", "--headless takes no value"},
        {"--headless stray", "unexpected argument 'stray'"},
        {"--headless --offscreen", "exclude each other"},
        {"--headless --frames 1 --scene NoSuchScene", "unknown scene 'NoSuchScene'"},
        {"--headless --frames 5 --screenshot shot.png --at-frame 1", "--screenshot needs --offscreen or a window"},
        // Sizes past 32 bits once wrapped to a valid picture (4294967808 is 2^32 + 512).
        {"--offscreen --frames 1 --window 4294967808x4294967808", "--window"},
        {"--offscreen --frames 1 --window 540x960x", "--window"},
        {"--offscreen --frames 1 --window +540x960", "--window"},
        {"--headless --frames 1 --input-script /", "--input-script: '/' is not a file"},
    };
    const std::string dir = zdtest::MakeTempDir("zdflags");
    ASSERT_FALSE(dir.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = RunGame(c.args, dir);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.stderrText.find(c.message), std::string::npos) << r.stderrText;
        EXPECT_NE(r.stderrText.find("usage: "), std::string::npos) << r.stderrText;
        EXPECT_NE(r.stderrText.find("--fixed-dt S"), std::string::npos) << "the usage lists the flags";
    }
    // The same binary runs when the values are good.
    RunResult ok = RunGame("--headless --frames 2 --fixed-dt 0.016 --seed 4294967295", dir);
    EXPECT_EQ(ok.exitCode, 0) << ok.stderrText;
    std::filesystem::remove_all(dir);
}

TEST(AppFlags, AScreenshotNotWrittenFailsTheRun) {
    const std::string dir = zdtest::MakeTempDir("zdshots");
    ASSERT_FALSE(dir.empty());
    struct Case {
        std::string args;
        const char* message;
    };
    // Both runs have valid flags and fail later, hence exit code 1 and not 2. The first names a
    // folder that does not exist; the second asks for frame 5 of a run that ends after 2.
    const Case cases[] = {
        {"--offscreen --frames 2 --screenshot " + dir + "/no/such/folder/shot.png --at-frame 1", "screenshot failed"},
        {"--offscreen --frames 2 --screenshot " + dir + "/late.png --at-frame 5", "the run ended before frame 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = RunGame(c.args, dir);
        EXPECT_EQ(r.exitCode, 1) << r.stderrText;
        EXPECT_NE(r.stderrText.find(c.message), std::string::npos) << r.stderrText;
    }
    RunResult ok = RunGame("--offscreen --frames 2 --screenshot " + dir + "/ok.png --at-frame 1", dir);
    EXPECT_EQ(ok.exitCode, 0) << ok.stderrText;
    EXPECT_TRUE(std::filesystem::exists(dir + "/ok.png"));
    std::filesystem::remove_all(dir);
}

// Phones and shells end an app with SIGTERM or SIGINT: that is a quit, and what the run counted is
// saved. The frame count asked for is far beyond what could be stored per frame.
TEST(AppFlags, ASignalToEndIsAQuitThatSaves) {
    const std::string dir = zdtest::MakeTempDir("zdsignal");
    ASSERT_FALSE(dir.empty());
    // All four runs share this directory, so the boot count carries over from one to the next.
    // KILL comes third so that a normal run follows it and can report the boot that the killed one
    // had saved.
    const std::string report = dir + "/report.json";
    // A kill that cannot be handled (KILL) loses the run's report but not its boot.
    for (std::string sig : {"TERM", "INT", "KILL", "TERM"}) {
        SCOPED_TRACE(sig);
        // Without this, the report of the run before would satisfy the check that a report exists.
        std::filesystem::remove(report);
        // The shell starts the game in the background, gives it two seconds to boot and run, sends
        // the signal and then waits. `wait` passes on the game's own exit status, so the shell's
        // status stands for the game's.
        const std::string cmd = "sh -c '" + std::string(ZD_GAME_BINARY) + " --headless --frames 100000000000 --data-dir " +
                                dir + " --report " + report + " >/dev/null 2>" + dir + "/stderr.txt & pid=$!; sleep 2; kill -" +
                                sig + " $pid; wait $pid'";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        if (sig == "KILL") {
            // A shell reports a process ended by signal n as 128 + n, and KILL is 9, so 137. The 0
            // expected of the other signals therefore shows that the game handled them and exited
            // by itself.
            EXPECT_EQ(WEXITSTATUS(status), 128 + 9);
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(status), 0);
        ASSERT_TRUE(std::filesystem::exists(report)) << "no report after SIG" << sig;
    }
    // This is the report of the fourth run, as the file was removed before each one.
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, broken JSON gives a discarded value, which fails the is_object
    // check and prints the text.
    const auto j = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_TRUE(j.is_object()) << text.str();
    EXPECT_EQ(j.value("boot_count", 0), 4) << "each boot was saved before its process ended";
    EXPECT_GT(j.value("frames", 0LL), 0);
    std::ifstream events(dir + "/analytics.jsonl");
    // The event file gathers lines over all four runs, yet the player may be created just once:
    // the later boots have to find the player saved by the first.
    int created = 0;
    for (std::string line; std::getline(events, line);) created += line.find("\"player_created\"") != std::string::npos;
    EXPECT_EQ(created, 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
