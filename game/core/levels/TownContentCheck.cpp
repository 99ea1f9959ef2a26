// The content check learns the towns' rules: every scene with a TownLayout is checked for them
// (zdgame --check-content, and the tests that check content).
#include <nlohmann/json.hpp>

#include "engine/content/ContentCheck.h"
#include "game/towns/TownCheck.h"

namespace {

const bool REGISTERED = [] {
    eng::RegisterSceneCheck(
        [](const nlohmann::ordered_json& scene, const std::string& file, eng::ContentReport& report) {
            for (const towns::TownProblem& p : towns::CheckTown(scene))
                report.Add(file, p.pointer, p.message);
        });
    return true;
}();

}  // namespace
