// Kill trials: the autoplay bot plays from a fresh data folder, and the process is killed outright
// (SIGKILL) at random moments; each restart on the same folder must resume what the killed run
// reported saved ("saved #N" after "save #N: ..." in its log), or a save it had started since.
// Nothing the game said was saved may be lost, and the progress must carry on across the kills.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "harness/TestEngine.h"

namespace {

// What one run's log says about its saves.
struct SaveLog {
    std::string loaded;                  // "loaded: ..." at the boot
    std::map<long, std::string> started;  // "save #N: ..." by ticket
    long lastWritten = 0;                 // the newest "saved #N"
};

SaveLog ReadSaveLog(const std::string& path) {
    SaveLog log;
    std::ifstream in(path);
    std::string line;
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream lines(all);
    while (std::getline(lines, line)) {
        // A line cut off by the kill has no end: the last one counts only when complete.
        if (lines.eof() && !all.empty() && all.back() != '\n') break;
        size_t at;
        if ((at = line.find("loaded: ")) != std::string::npos && log.loaded.empty()) {
            log.loaded = line.substr(at + 8);
        } else if ((at = line.find("saved #")) != std::string::npos) {
            log.lastWritten = std::max(log.lastWritten, std::stol(line.substr(at + 7)));
        } else if ((at = line.find("save #")) != std::string::npos) {
            const size_t colon = line.find(": ", at);
            if (colon == std::string::npos) continue;
            log.started[std::stol(line.substr(at + 6))] = line.substr(colon + 2);
        }
    }
    return log;
}

// Starts the game with its log going to `logPath`; returns its process id.
pid_t StartGame(const std::vector<std::string>& args, const std::string& logPath) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        dup2(fd, 2);
        dup2(fd, 1);
    }
    std::vector<char*> argv;
    std::string binary = ZD_GAME_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
}

// "level=L ... shop=SPEED:a,SPIKES:b,MASS:c" -> the value after `name=`.
std::string Field(const std::string& state, const std::string& name) {
    const size_t at = state.find(name + "=");
    if (at == std::string::npos) return {};
    const size_t end = state.find(' ', at);
    return state.substr(at + name.size() + 1, end == std::string::npos ? std::string::npos : end - at - name.size() - 1);
}

TEST(KillTrial, ARestartAfterAKillResumesWhatWasReportedSaved) {
    const std::string dir = zdtest::MakeTempDir("zdkill");
    ASSERT_FALSE(dir.empty());
    const std::string data = dir + "/data";
    const std::vector<std::string> args = {"--headless", "--autoplay", "--fixed-dt", "0.02", "--frames", "1000000",
                                           "--data-dir", data};
    std::mt19937 random(24);
    std::uniform_int_distribution<int> earlyMs(300, 3000);  // during the boot and the town's load
    std::uniform_int_distribution<int> playMs(0, 2500);     // once a haul or a purchase was saved

    constexpr int KILLS = 7;
    SaveLog previous;
    int restartsAfterASave = 0;
    for (int trial = 0; trial <= KILLS; ++trial) {
        const std::string logPath = dir + "/run" + std::to_string(trial) + ".log";
        const pid_t pid = StartGame(trial < KILLS ? args : std::vector<std::string>{"--headless", "--frames", "60",
                                                                                     "--data-dir", data},
                                    logPath);
        ASSERT_GT(pid, 0);
        int status = 0;
        if (trial < KILLS) {
            // Every other kill waits for the game to save something of its play (machines differ in
            // how long a town takes to load), then comes at a random moment.
            if (trial % 2 == 0) {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
                while (std::chrono::steady_clock::now() < deadline) {
                    std::ifstream in(logPath);
                    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                    if (text.find("save #2:") != std::string::npos) break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(playMs(random)));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(earlyMs(random)));
            }
            kill(pid, SIGKILL);
        }
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const SaveLog log = ReadSaveLog(logPath);
        SCOPED_TRACE("run " + std::to_string(trial) + " (" + logPath + ")");
        // Killed before its boot read the saves: it wrote nothing either.
        if (log.loaded.empty() && trial < KILLS) {
            EXPECT_TRUE(log.started.empty());
            continue;
        }
        ASSERT_FALSE(log.loaded.empty()) << "the run logged no loaded progress";
        if (trial > 0) {
            // What the last run reported saved, or any save it started later (written, but killed
            // before it could say so).
            std::vector<std::string> allowed;
            if (previous.lastWritten > 0) {
                for (auto it = previous.started.find(previous.lastWritten); it != previous.started.end(); ++it)
                    allowed.push_back(it->second);
                ++restartsAfterASave;
            } else {
                allowed.push_back(previous.loaded);  // nothing written: the folder is as it was
                for (const auto& [ticket, state] : previous.started) allowed.push_back(state);
            }
            bool found = false;
            for (const std::string& s : allowed) found = found || s == log.loaded;
            std::string expected;
            for (const std::string& s : allowed) expected += "\n  " + s;
            EXPECT_TRUE(found) << "resumed '" << log.loaded << "', but the killed run reported saved:" << expected;
        }
        if (trial == KILLS) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        previous = log;
    }
    EXPECT_GE(restartsAfterASave, KILLS / 2);
    // The kills cost no more than the moment: across them, the town was played on.
    const std::string last = previous.loaded;
    const bool progressed = Field(last, "level") != "0" || Field(last, "cash") != "0" ||
                            Field(last, "shop") != "SPEED:0,SPIKES:0,MASS:0";
    EXPECT_TRUE(progressed) << "no progress survived the kills: " << last;
}

}  // namespace

namespace {

nlohmann::json RunAndReport(const std::string& args, const std::string& dir, const std::string& name) {
    const std::string report = dir + "/" + name + ".json";
    const std::string cmd = std::string(ZD_GAME_BINARY) + " " + args + " --report " + report + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(report);
    return nlohmann::json::parse(in, nullptr, false);
}

// Quitting after a minute of play and starting again resumes the town as it was left: the shop's
// purchases (the creature's speed and size with them) and the cash, not the town's first minute.
TEST(KillTrial, ARestartResumesTheTownsUpgradesAndCash) {
    const std::string dir = zdtest::MakeTempDir("zdresume");
    ASSERT_FALSE(dir.empty());
    const std::string data = " --headless --fixed-dt 0.02 --data-dir " + dir + "/data";
    const nlohmann::json played = RunAndReport("--autoplay --frames 3000" + data, dir, "played");
    const nlohmann::json resumed = RunAndReport("--frames 60" + data, dir, "resumed");
    ASSERT_TRUE(played.is_object() && resumed.is_object());
    ASSERT_GE(played["upgrades"]["SPEED"].get<int>(), 1) << "the bot bought nothing in a minute";
    EXPECT_EQ(resumed["level"], played["level"]);
    EXPECT_EQ(resumed["cash"], played["cash"]);
    EXPECT_FLOAT_EQ(resumed["creature"]["speed"].get<float>(), played["creature"]["speed"].get<float>());
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(resumed["creature"]["scale"][axis].get<float>(), played["creature"]["scale"][axis].get<float>(),
                    1e-3f);
    for (const char* row : {"SPEED", "SPIKES", "MASS"})
        EXPECT_EQ(resumed["shop"][row], played["upgrades"][row]) << row;
}

}  // namespace
