#pragma once
// Generated towns as stage scenes. "Town4@1234" names the town of level 4 made from seed 1234: the
// scene loader asks the town source for it (engine/content/SceneSources.h), which runs the
// generator a slice per frame while the loading splash shows, then builds the document in the
// loader's own slices. The last towns made are kept by name with their figures (the run report,
// the loading screen).
#include <cstdint>
#include <string>
#include <vector>

#include "game/towns/TownGenerator.h"

namespace towns {

/// "Town<level>@<seed>", the seed in decimal.
std::string TownSceneName(int level, uint64_t seed);
/// Reads a name of that form (a level of at least 1, a seed that fits 64 bits, no other text).
bool ParseTownSceneName(const std::string& name, TownRequest& out);

/// What making one town took.
struct MadeTown {
    std::string scene;
    TownSummary summary;
    std::string digest;       ///< of its scene and ground texts, the same on every platform
    double cpuMs = 0.0;       ///< generating it, all slices
    double worstSliceMs = 0.0;
    int slices = 0;
};

class TownScenes {
public:
    /// Registers the town source with the scene loader (done once at start-up; again is harmless).
    static void Register();
    /// The towns made in this process, oldest first (at most MAX_KEPT).
    static const std::vector<MadeTown>& Made();
    /// The last town made under that scene name, or null.
    static const MadeTown* Find(const std::string& scene);
    static void Forget();
    static constexpr size_t MAX_KEPT = 64;
};

}  // namespace towns
