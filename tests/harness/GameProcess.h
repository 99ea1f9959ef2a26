#pragma once
// Runs the game binary as its own process, as a player's device would, and reads its run report:
// for end-to-end tests that drive the game through input scripts only.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace zdtest {

struct GameRun {
    int exitCode = -1;
    nlohmann::json report;  ///< not an object when the game wrote none
};

/// Runs `game` with `flags` and `--report report`, its output to `log` (discarded when empty).
inline GameRun RunGameProcess(const std::string& game, const std::string& flags, const std::string& report,
                              const std::string& log = "") {
    const std::string cmd = game + " " + flags + " --report " + report + " >/dev/null 2>" +
                            (log.empty() ? std::string("/dev/null") : log);
    GameRun r;
    const int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    r.report = nlohmann::json::parse(text.str(), nullptr, false);
    return r;
}

}  // namespace zdtest
