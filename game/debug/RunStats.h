#pragma once
// The play figures of a run for its report: what was smashed, swallowed, earned, spent and bought,
// and the game time at which each level was completed. Listens to the gameplay hub and the cash
// resource from Install until the process ends.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// One town played in the run: what it is and how long it took.
struct RunStatsTown {
    int level = 0;            ///< 1-based
    std::string scene;
    bool generated = false;
    uint64_t seed = 0;        ///< generated towns
    std::string theme;
    std::string digest;       ///< the generated scene's and ground's (the same on every platform)
    int buildings = 0;
    int blocks = 0;
    double makeCpuMs = 0.0;   ///< generating it
    double worstSliceMs = 0.0;
    int slices = 0;
    double startedSeconds = 0.0;    ///< game time when it was loaded (the splash lifts)
    double completedSeconds = -1.0; ///< game time when it was completed, or -1
    double loadWallSeconds = -1.0;  ///< from the restart that asked for it to its scenes loaded (-1: the boot's town)
    double costFactor = 1.0;        ///< its shop's costs over the first town's
    int64_t shopPaid = 0;           ///< cash paid in its shop
};

struct RunStatsFigures {
    int64_t blocksReleased = 0;
    int64_t rubbleSwallowed = 0;
    int64_t rubbleLeftInTowns = 0;  ///< carried when a level was completed, so never vomited
    int64_t cashEarned = 0;
    int64_t cashSpent = 0;   ///< paid in the shop
    int64_t cashBanked = 0;  ///< left over at a town's end, moved to the bank as coins
    int64_t cashLowest = 0;
    int64_t buildingsDestroyed = 0;
    std::map<int, int> upgrades;  ///< purchases per upgrade type
    /// (level index, game seconds) for every level completed in this run, in order.
    std::vector<std::pair<int, double>> levelsComplete;
    /// Every town loaded in this run, in order.
    std::vector<RunStatsTown> towns;
};

class RunStats {
public:
    /// Subscribes once; later calls do nothing. Adds the figures to the run report.
    static void Install();
    /// Forgets the figures (tests).
    static void Reset();
    static const RunStatsFigures& Figures();
    /// A building counted as destroyed (buildings tell this when they fall).
    static void CountBuildingDestroyed();
};
