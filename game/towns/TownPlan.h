#pragma once
// What a town is made of before it is laid out: its grid, its building mix, its palette and props,
// where the plaza and the park go, and its seed. The first three towns are the authored ones; every
// later town's plan comes from its level and seed.
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/towns/TownGenerator.h"

namespace towns {

/// A destruction template a row may hold: its footprint (width along the street, depth away from
/// it) and the blocks its walls are cut into.
struct BuildingKind {
    std::string key;           // sorts the kinds when a row picks one
    std::string templatePath;  // e.g. "Prefabs/Destruction/Building_Small"
    double width = 0, depth = 0;
    int blocks = 0;
    double weight = 0;  // share of the mix
};

/// What sets a theme's town apart beyond its palette and mix.
enum class Feature {
    None,        // the authored towns
    Market,      // stalls on the plaza and a market square
    Harbour,     // a quay and a harbour basin of water along the north edge, boats, bollards, crates
    OldTown,     // narrow lanes, planters by the doors, a well on the plaza
    Industrial,  // wide roads, a container yard, tanks and chimneys
};

// How towns grow with the level, from the first generated one. The one place these numbers live:
// the bot's runs of levels 4 to 6 are tuned with them (each within 4 to 8 simulated minutes).
namespace growth {
inline constexpr int FIRST_GENERATED_LEVEL = 4;
inline constexpr int BLOCKS_AT_FIRST = 15000;  // the wall blocks level 4 aims at
inline constexpr int BLOCKS_PER_LEVEL = 1500;  // and each level after it adds
inline constexpr int MAX_BLOCKS = 30000;       // no town holds more (the engine's bound at speed)
inline constexpr int DENSE_AFTER_LEVELS = 16;  // levels after the first until the streets are densest
}  // namespace growth

/// The wall blocks a generated town of `level` aims at (its plan caps it there).
int TargetBlocks(int level);
/// 0 at the first generated level, rising to 1 DENSE_AFTER_LEVELS later: tighter rows, more props.
double Density(int level);

struct TownPlan {
    int level = 1;
    uint64_t seed = 0;
    std::string theme;
    std::string name;       // the scene's name, "TownN"
    std::string townId;     // the rivals' town
    int nx = 4, nz = 3;     // city blocks along x and z
    double spacing = 56.0;  // street centre to street centre
    double road = 4.0;      // half width of a road
    double pavement = 1.5;
    double margin = 6.0;  // ground beyond the outer streets
    double creatureScale = 1.4;
    std::vector<BuildingKind> kinds;
    std::vector<size_t> kindOrder;               // indices of kinds sorted by key
    int fallbackKind = 0;                        // the kind a row takes where the chosen one is too deep
    std::vector<double> gaps = {1.5, 2.0, 2.5};  // between neighbours in a row
    int plazaI = 1, plazaJ = 0, parkI = 3, parkJ = 2;
    // palette (display colours) and props (material names)
    std::string grass, roadColour, pavementColour, mark, plazaFloor;
    std::string water = "#4FA8D8", waterDeep = "#3C8FC4";
    std::vector<std::string> leaves = {"TownLeaves", "TownLeavesLight"};
    std::string trunk = "TownTrunk";
    std::vector<std::string> cars = {"TownCarRed", "TownCarBlue", "TownCarYellow"};
    std::string fence = "TownFence";
    std::string awningA = "ShopAwningRed", awningB = "ShopAwningWhite";
    double treeChance = 0.7, lampChance = 0.6, carChance = 0.5;
    // generated towns only
    Feature feature = Feature::None;
    int maxBlocks = INT_MAX;           // a row stops (or takes a small building) rather than pass it
    int specialI = -1, specialJ = -1;  // the market square or the container yard, if any
    double quay = 0, harbour = 0;      // depths of the quay and the basin north of the last street
    std::string quayColour;
};

/// The plan of the requested town (a zero seed is the level's default).
TownPlan MakePlan(const TownRequest& request);

/// The props' materials every town may use, by name, with their display colours, sorted by name.
const std::vector<std::pair<std::string, std::string>>& PropMaterials();

}  // namespace towns
