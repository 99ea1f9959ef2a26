/*
 * Decides what a town is before anything is laid out: its grid, building mix, colours, prop
 * chances and special blocks. MakePlan settles the level and the seed, then takes a fixed plan
 * from Authored for the early levels or draws one in Generated from a theme, TargetBlocks and
 * Density. The draws come from one sequence seeded by the town's seed, so the same request gives
 * the same plan, and adding, removing or reordering a draw changes the towns of existing seeds.
 * PropMaterials is a separate table of the colours of the props' materials.
 */
#include "game/towns/TownPlan.h"

#include <algorithm>
#include <cmath>

#include "game/towns/TownRandom.h"

namespace towns {

namespace {

// The values are matched to BuildingKind's fields by position, so their order here must follow the
// struct. SortKinds sorts by the key and looks for "SMALL" by name.
BuildingKind Small(double weight) {
    return {"SMALL", "Prefabs/Destruction/Building_Small", 12.0, 9.0, 96, weight};
}
BuildingKind Medium(double weight) {
    return {"MEDIUM", "Prefabs/Destruction/Building_Medium", 12.0, 15.0, 256, weight};
}
BuildingKind Large(double weight) {
    return {"LARGE", "Prefabs/Destruction/Building_Large", 24.0, 18.0, 768, weight};
}

// Orders indices rather than the kinds themselves, so positions in `kinds` stay valid: small,
// medium, large gives the order 2, 1, 0, as LARGE sorts before MEDIUM and SMALL. It has to run
// after the last kind is added. The fallback is the SMALL kind, or the first if there is none.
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
    // Fields not set here, such as the spacing, the chances and the car colours, keep what
    // TownPlan starts with. The seed is only stored: it changes nothing else in an authored plan.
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
        // Serves level 3 and any other level MakePlan might send here.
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

// A theme: what a player sees set apart from the other towns.
struct Theme {
    const char* name;
    Feature feature;
    const char *grass, *road, *pavement, *mark, *plazaFloor, *water, *waterDeep;
    double small, medium, large;              // the building mix
    double spacing, roadHalf, pavementWidth;  // the street grid
    std::vector<std::string> leaves;
    std::vector<std::string> cars;
    const char* fence;
    const char *awningA, *awningB;
    double tree, lamp, car;     // chances of a tree by a block, a lamp at a corner, a parked car on a street
    double blocksPerCityBlock;  // what a city block of this mix holds, on average (sizes the grid)
};

// The position in this table is part of what a seed means: Generated picks the entry at seed %
// size and DefaultSeed counts on the size, so adding, removing or moving a theme changes existing
// towns.
const std::vector<Theme>& Themes() {
    static const std::vector<Theme> THEMES = {
        {"market",
         Feature::Market,
         "#8FCB5A",
         "#6B6672",
         "#E9D7B8",
         "#FFF4D6",
         "#F2D7A6",
         "#4FA8D8",
         "#3C8FC4",
         5,
         5,
         1,
         56.0,
         4.0,
         1.5,
         {"TownLeaves", "TownLeavesLight"},
         {"TownCarRed", "TownCarYellow", "TownCarGreen"},
         "TownFence",
         "TownStallOrange",
         "ShopAwningWhite",
         0.75,
         0.6,
         0.45,
         1150},
        {"harbour",
         Feature::Harbour,
         "#9CC97A",
         "#56627A",
         "#E6E2D3",
         "#FFFFFF",
         "#E9DFC8",
         "#3F9AD6",
         "#2D7DB8",
         3,
         5,
         2,
         56.0,
         4.0,
         1.5,
         {"TownLeaves", "TownLeavesDark"},
         {"TownCarBlue", "TownCarWhite", "TownCarRed"},
         "TownRail",
         "TownStallBlue",
         "ShopAwningWhite",
         0.6,
         0.7,
         0.4,
         1300},
        {"old town",
         Feature::OldTown,
         "#7FAF55",
         "#8A7A69",
         "#CDBB98",
         "#E8DCC0",
         "#D8C3A0",
         "#4C9AC0",
         "#3A82AA",
         6,
         4,
         0,
         46.0,
         2.6,
         1.1,
         {"TownLeavesDark", "TownLeaves"},
         {"TownCarRed", "TownCarGreen"},
         "TownIron",
         "TownStallGreen",
         "ShopAwningWhite",
         0.5,
         0.9,
         0.2,
         700},
        {"industrial",
         Feature::Industrial,
         "#9BB070",
         "#4E525A",
         "#B9B8B2",
         "#F2C14E",
         "#C8C6BE",
         "#4A8FB0",
         "#377798",
         1,
         3,
         6,
         60.0,
         5.0,
         1.5,
         {"TownLeavesAutumn", "TownLeaves"},
         {"TownCarYellow", "TownCarBlue", "TownCarWhite"},
         "TownIron",
         "TownStallOrange",
         "ShopAwningRed",
         0.3,
         0.5,
         0.55,
         1850},
    };
    return THEMES;
}

// A town after the authored three: its theme from its seed, its size from its level, its layout
// (the grid, where the plaza, the park and the theme's square go) from a sequence of its own.
TownPlan Generated(int level, uint64_t seed) {
    // With four themes, seed 9 gives 9 % 4 = 1, the harbour. The table is static, so the reference
    // and the pointers taken from it stay valid.
    const Theme& t = Themes()[seed % Themes().size()];
    TownRandom r(seed, 0x706c616eu);  // the plan's own draws, apart from the layout's
    TownPlan p;
    p.level = level;
    p.seed = seed;
    p.theme = t.name;
    p.feature = t.feature;
    const double density = Density(level);
    // The mix leans to the larger buildings as the towns grow, each town a little its own.
    auto jitter = [&] { return r.Uniform(0.8, 1.25); };
    // Drawn before the other two weights, and also when the theme has no large buildings, so each
    // theme uses the same number of draws here. For the industrial theme at full density it is 6 *
    // 2 = 12 before the jitter.
    const double large = t.large * (1.0 + density) * jitter();
    // Values in a braced list are evaluated left to right, so the small weight draws before the
    // medium one on every compiler; arguments of an ordinary call would give no such promise.
    p.kinds = {Small(t.small * jitter()), Medium(t.medium * jitter())};
    // A weight of zero, as in the old town, stays zero at any density, and the kind is then left
    // out altogether.
    if (large > 0) p.kinds.push_back(Large(large));
    p.spacing = t.spacing;
    p.road = t.roadHalf;
    p.pavement = t.pavementWidth;
    p.grass = t.grass, p.roadColour = t.road, p.pavementColour = t.pavement, p.mark = t.mark;
    p.plazaFloor = t.plazaFloor, p.water = t.water, p.waterDeep = t.waterDeep;
    p.leaves = t.leaves;
    p.cars = t.cars;
    p.fence = t.fence;
    p.awningA = t.awningA, p.awningB = t.awningB;
    p.treeChance = std::min(0.95, t.tree + 0.15 * density);
    // The cap keeps some corners without a lamp: the old town's 0.9 reaches 0.95 at a density of
    // 0.25 and stays there.
    p.lampChance = std::min(0.95, t.lamp + 0.2 * density);
    p.carChance = std::min(0.9, t.car + 0.2 * density);
    // At full density each gap is 0.5 smaller: 1.0, 1.5 and 2.0.
    p.gaps = {1.5 - 0.5 * density, 2.0 - 0.5 * density, 2.5 - 0.5 * density};
    // Allows a tenth over the target, but not past the overall maximum: a target of 5000 allows
    // 5500 if the maximum is at least that.
    p.maxBlocks = std::min(growth::MAX_BLOCKS, TargetBlocks(level) + TargetBlocks(level) / 10);

    // The grid: enough city blocks for the target, a little wider than deep, and the blocks that
    // hold no buildings (the plaza, the park, the theme's square) on top.
    const bool square = t.feature == Feature::Market || t.feature == Feature::Industrial;
    // Rounded up so the blocks can hold the target on average: 5000 at the market's 1150 is 4.35,
    // so 5 city blocks.
    const int built = std::max(4, static_cast<int>(std::ceil(TargetBlocks(level) / t.blocksPerCityBlock)));
    // The 2 are the plaza and the park, so 5 built blocks in a market town make 8 cells.
    const int cells = built + 2 + (square ? 1 : 0);
    // The factor 1.3 makes the grid wider than deep. For 8 cells, sqrt(10.4) = 3.2 rounds to 3
    // columns.
    p.nx = std::max(3, static_cast<int>(std::lround(std::sqrt(cells * 1.3))));
    // Division rounded up, so nx * nz is never less than the cells needed: (8 + 3 - 1) / 3 = 3
    // rows, 9 places for 8 cells.
    p.nz = std::max(3, (cells + p.nx - 1) / p.nx);
    // The plaza on the south edge, away from the corners; the creature starts facing the block north of it.
    p.plazaI = static_cast<int>(r.Range(1, p.nx - 1));
    p.plazaJ = 0;
    // Candidates for the park and the square: every block off the plaza's row except the one just
    // north of the plaza. The smallest grid, 3 by 3, leaves 3 * 2 - 1 = 5, enough for both. The
    // order of the loops decides which block a draw means.
    std::vector<std::pair<int, int>> free;
    for (int i = 0; i < p.nx; ++i)
        for (int j = 1; j < p.nz; ++j)
            if (!(i == p.plazaI && j == 1)) free.emplace_back(i, j);
    // Removes the block it picks, so the square cannot land on the park.
    auto take = [&](int& i, int& j) {
        size_t k = r.Choice(free.size());
        i = free[k].first;
        j = free[k].second;
        free.erase(free.begin() + static_cast<long>(k));
    };
    take(p.parkI, p.parkJ);
    if (square) take(p.specialI, p.specialJ);
    if (t.feature == Feature::Harbour) {
        p.quay = 12.0;
        p.harbour = 26.0;
        p.quayColour = "#C9C2B0";
    }
    SortKinds(p);
    return p;
}

}  // namespace

// Grows by a fixed step per level from the first generated level up to the maximum; earlier levels
// count as that first one.
int TargetBlocks(int level) {
    const int after = std::max(0, level - growth::FIRST_GENERATED_LEVEL);
    return std::min(growth::MAX_BLOCKS, growth::BLOCKS_AT_FIRST + growth::BLOCKS_PER_LEVEL * after);
}

// Runs from 0 at the first generated level to 1, reached DENSE_AFTER_LEVELS levels later. The cast
// matters: dividing as integers would give 0 all the way until then.
double Density(int level) {
    const int after = std::max(0, level - growth::FIRST_GENERATED_LEVEL);
    return std::min(1.0, static_cast<double>(after) / growth::DENSE_AFTER_LEVELS);
}

uint64_t DefaultSeed(int level) {
    static const uint64_t AUTHORED[3] = {11, 23, 37};
    if (level >= 1 && level <= 3) return AUTHORED[level - 1];
    // A 32-bit mix of the level number (splitmix64's finaliser), its remainder by the number of
    // themes set so that the themes take turns: four towns in a row are four different towns.
    uint64_t z = static_cast<uint64_t>(level) * 0x9e3779b97f4a7c15ull;
    // These products are meant to overflow; unsigned arithmetic wraps, so the result is the same
    // on every platform.
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    const uint64_t themes = Themes().size();
    const uint64_t turn = static_cast<uint64_t>(std::max(0, level - growth::FIRST_GENERATED_LEVEL)) % themes;
    // Rounds the mixed number down to a multiple of the theme count, then adds the turn: 1003 with
    // 4 themes and turn 2 gives 1000 + 2 = 1002, and 1002 % 4 is 2 again.
    uint64_t seed = (z & 0xffffffffull) / themes * themes + turn;
    // A seed of 0 means "none given" in a request, so it is replaced by the theme count, which has
    // the same remainder and so the same theme.
    return seed ? seed : themes;
}

// A level below 1 is treated as 1, for the name and id as well, so level 0 gives "Town1". The
// default seed is looked up after that correction.
TownPlan MakePlan(const TownRequest& request) {
    int level = std::max(1, request.level);
    uint64_t seed = request.seed ? request.seed : DefaultSeed(level);
    TownPlan plan = level < growth::FIRST_GENERATED_LEVEL ? Authored(level, seed) : Generated(level, seed);
    plan.name = "Town" + std::to_string(level);
    plan.townId = std::to_string(level);
    return plan;
}

// Every name beginning with "Town" that the themes use for leaves, cars, fences and awnings has a
// row here; the "ShopAwning" names do not.
const std::vector<std::pair<std::string, std::string>>& PropMaterials() {
    static const std::vector<std::pair<std::string, std::string>> MATERIALS = [] {
        std::vector<std::pair<std::string, std::string>> m = {
            {"TownTrunk", "#8A5A3C"},
            {"TownLeaves", "#4FA34A"},
            {"TownLeavesLight", "#6CBF4E"},
            {"TownPole", "#4A4F5C"},
            {"TownLamp", "#FFF2B0"},
            {"TownCarRed", "#E2574C"},
            {"TownCarBlue", "#4C86E2"},
            {"TownCarYellow", "#F2C14E"},
            {"TownCarGlass", "#BFE3F2"},
            {"TownTyre", "#2B2E36"},
            {"TownFence", "#F5F1E6"},
            {"TownBench", "#B07A4F"},
            {"TownBirdGrey", "#A7AFBF"},
            {"TownBirdWhite", "#F2F2EE"},
            {"TownBeak", "#F29A38"},
            {"TownSignBoard", "#FFC93C"},
            {"TownSignText", "#1B2A49"},
            {"TownSweeper", "#3FA7D6"},
            {"TownBrush", "#E8D27A"},
            // the themes' props
            {"TownCarGreen", "#4CAF6E"},
            {"TownCarWhite", "#EEF1F4"},
            {"TownLeavesDark", "#3C8A45"},
            {"TownLeavesAutumn", "#D98E3A"},
            {"TownStallOrange", "#F28C38"},
            {"TownStallBlue", "#3E7CC9"},
            {"TownStallGreen", "#3FA66B"},
            {"TownFruitRed", "#E0443A"},
            {"TownFruitGreen", "#8CC63F"},
            {"TownFruitYellow", "#F5D03B"},
            {"TownCrate", "#B98A57"},
            {"TownRail", "#E9EEF2"},
            {"TownIron", "#3A3F48"},
            {"TownBollard", "#2F3540"},
            {"TownHullBlue", "#2F6FB3"},
            {"TownHullRed", "#C8473D"},
            {"TownHullWhite", "#F4F4F0"},

            {"TownStone", "#A39A8C"},
            {"TownFlowerRed", "#E2405A"},
            {"TownFlowerPink", "#F08BC0"},
            {"TownPlanter", "#8B5E3C"},
            {"TownContainerRed", "#C4473A"},
            {"TownContainerBlue", "#2F6DA8"},
            {"TownContainerGreen", "#3E8E5A"},
            {"TownContainerYellow", "#E3B23C"},
            {"TownTank", "#C9CDD2"},
            {"TownBrickDark", "#7A4A3A"},
            {"TownStripeRed", "#D93A32"},
            {"TownStripeWhite", "#F7F7F2"},
            {"TownFlagBlue", "#3B7DD8"},
            {"TownFlagYellow", "#F6C945"},
        };
        // Sorted by name, so the rows above can be grouped as reads best without changing the
        // order callers see. The list is built once, on the first call.
        std::sort(m.begin(), m.end());
        return m;
    }();
    return MATERIALS;
}

}  // namespace towns
