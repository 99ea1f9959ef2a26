#include "game/towns/TownPlan.h"

#include <algorithm>

namespace towns {

namespace {

BuildingKind Small(double weight) {
    return {"SMALL", "Prefabs/Destruction/Building_Small", 12.0, 9.0, 96, weight};
}
BuildingKind Medium(double weight) {
    return {"MEDIUM", "Prefabs/Destruction/Building_Medium", 12.0, 15.0, 256, weight};
}
BuildingKind Large(double weight) {
    return {"LARGE", "Prefabs/Destruction/Building_Large", 24.0, 18.0, 768, weight};
}

void SortKinds(TownPlan& plan) {
    plan.kindOrder.clear();
    for (size_t k = 0; k < plan.kinds.size(); ++k) plan.kindOrder.push_back(k);
    std::sort(plan.kindOrder.begin(), plan.kindOrder.end(),
              [&](size_t a, size_t b) { return plan.kinds[a].key < plan.kinds[b].key; });
    plan.fallbackKind = 0;
    for (size_t k = 0; k < plan.kinds.size(); ++k)
        if (plan.kinds[k].key == "SMALL") plan.fallbackKind = static_cast<int>(k);
}

// The three authored towns: each grows on the last, bigger and denser.
TownPlan Authored(int level, uint64_t seed) {
    TownPlan p;
    p.level = level;
    p.theme = "classic";
    switch (level) {
        case 1:
            p.nx = 4, p.nz = 3;
            p.kinds = {Small(5), Medium(5), Large(1)};
            p.plazaI = 1, p.plazaJ = 0, p.parkI = 3, p.parkJ = 2;
            p.grass = "#7CC35A", p.roadColour = "#5B6473", p.pavementColour = "#D8D2C4", p.mark = "#F4F1E8";
            p.plazaFloor = "#E8DCC4";
            break;
        case 2:
            p.nx = 4, p.nz = 4;
            p.kinds = {Small(3), Medium(5), Large(2)};
            p.plazaI = 1, p.plazaJ = 0, p.parkI = 3, p.parkJ = 3;
            p.grass = "#9BCB5E", p.roadColour = "#646A78", p.pavementColour = "#E3D3BC", p.mark = "#FFD866";
            p.plazaFloor = "#F0D9B5";
            break;
        default:
            p.nx = 5, p.nz = 4;
            p.kinds = {Small(2), Medium(5), Large(3)};
            p.plazaI = 2, p.plazaJ = 0, p.parkI = 0, p.parkJ = 3;
            p.grass = "#86BF6A", p.roadColour = "#585F6E", p.pavementColour = "#D9D4CC", p.mark = "#F4F1E8";
            p.plazaFloor = "#E5D7C9";
            break;
    }
    p.seed = seed;
    SortKinds(p);
    return p;
}

}  // namespace

uint64_t DefaultSeed(int level) {
    static const uint64_t AUTHORED[3] = {11, 23, 37};
    if (level >= 1 && level <= 3) return AUTHORED[level - 1];
    // A 32-bit mix of the level number (splitmix64's finaliser): well spread, never zero.
    uint64_t z = static_cast<uint64_t>(level) * 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    uint64_t seed = z & 0xffffffffull;
    return seed ? seed : 1;
}

TownPlan MakePlan(const TownRequest& request) {
    int level = std::max(1, request.level);
    uint64_t seed = request.seed ? request.seed : DefaultSeed(level);
    TownPlan plan = Authored(std::min(level, 3), seed);
    plan.level = level;
    plan.name = "Town" + std::to_string(level);
    plan.townId = std::to_string(level);
    return plan;
}

const std::vector<std::pair<std::string, std::string>>& PropMaterials() {
    static const std::vector<std::pair<std::string, std::string>> MATERIALS = [] {
        std::vector<std::pair<std::string, std::string>> m = {
            {"TownTrunk", "#8A5A3C"},     {"TownLeaves", "#4FA34A"},    {"TownLeavesLight", "#6CBF4E"},
            {"TownPole", "#4A4F5C"},      {"TownLamp", "#FFF2B0"},      {"TownCarRed", "#E2574C"},
            {"TownCarBlue", "#4C86E2"},   {"TownCarYellow", "#F2C14E"}, {"TownCarGlass", "#BFE3F2"},
            {"TownTyre", "#2B2E36"},      {"TownFence", "#F5F1E6"},     {"TownBench", "#B07A4F"},
            {"TownBirdGrey", "#A7AFBF"},  {"TownBirdWhite", "#F2F2EE"}, {"TownBeak", "#F29A38"},
            {"TownSignBoard", "#FFC93C"}, {"TownSignText", "#1B2A49"},  {"TownSweeper", "#3FA7D6"},
            {"TownBrush", "#E8D27A"},
        };
        std::sort(m.begin(), m.end());
        return m;
    }();
    return MATERIALS;
}

}  // namespace towns
