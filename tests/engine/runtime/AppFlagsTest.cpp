// The game binary's command line: every refused flag or value prints the usage and exits 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "harness/TestEngine.h"

namespace {

struct RunResult {
    int exitCode = -1;
    std::string stderrText;
};

RunResult RunGame(const std::string& args, const std::string& dataDir) {
    const std::string errFile = dataDir + "/stderr.txt";
    const std::string cmd = std::string(ZD_GAME_BINARY) + " --data-dir " + dataDir + " " + args + " >/dev/null 2>" +
                            errFile;
    RunResult r;
    const int status = std::system(cmd.c_str());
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

}  // namespace
