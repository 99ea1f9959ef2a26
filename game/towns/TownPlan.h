#pragma once
// What a town is made of before it is laid out: its grid, its building mix, its palette and props,
// where the plaza and the park go, and its seed. The first three towns are the authored ones; every
// later town's plan comes from its level and seed.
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
};

/// The plan of the requested town (a zero seed is the level's default).
TownPlan MakePlan(const TownRequest& request);

/// The props' materials every town may use, by name, with their display colours, sorted by name.
const std::vector<std::pair<std::string, std::string>>& PropMaterials();

}  // namespace towns
