#pragma once
// The rules a town's scene keeps beyond loading cleanly, read from the scene document alone: no
// building stands on a street or on another building; the shop and the skip stand in the plaza;
// from where the creature starts it can walk to the shop's doorway mat, the skip's zone and every
// building. A scene without a TownLayout is no town, and passes.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace towns {

struct TownProblem {
    std::string pointer;  // JSON pointer of the object at fault ("" for the scene)
    std::string message;
};

/// The problems of one scene document; empty when it keeps every rule (or is no town).
std::vector<TownProblem> CheckTown(const nlohmann::ordered_json& scene);

/// The walking map's cell, in metres, and the creature's radius the obstacles are widened by.
inline constexpr double WALK_CELL = 0.5;
inline constexpr double CREATURE_RADIUS = 1.0;

}  // namespace towns
