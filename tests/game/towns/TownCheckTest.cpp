/*
 * Checks the town rules by breaking them. A generated town that passes is copied for each case,
 * one edit is made to the copy's JSON, and the expected problem must turn up in what CheckTown
 * reports. The helpers find an object by id, build walls and fence in a point, so that a case can
 * block a way without knowing the town's layout.
 */
#include "game/towns/TownCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/towns/TownGenerator.h"

namespace {

using J = nlohmann::ordered_json;

// Returns a reference into the scene, so assigning through it edits the town. Adding objects may
// move the array and leave the reference dangling.
J& ObjectById(J& scene, const std::string& id) {
    for (J& o : scene["objects"])
        if (o.value("id", std::string()) == id) return o;
    throw std::runtime_error("no object " + id);
}

// Centred at height 1 and 3 high, the box spans -0.5 to 2.5 and so reaches through height 0.
J Wall(const std::string& id, double x, double z, double sx, double sz) {
    return J{{"id", id},
             {"name", "Wall"},
             {"parent", "root"},
             {"layer", "Walls"},
             {"transform", {{"m_localPosition", J::array({x, 1.0, z})}}},
             {"components",
              J::array({J{{"type", "BoxCollider"}, {"fields", {{"m_size", J::array({sx, 3.0, sz})}}}}})}};
}

// Walls all round the point (x, z), `r` away.
void Enclose(J& scene, const std::string& prefix, double x, double z, double r) {
    auto& objects = scene["objects"];
    // 2r + 1 is longer than the gap between the side walls, so the corners close: with r = 3 each
    // wall is 7 long, from -3.5 to 3.5.
    objects.push_back(Wall(prefix + "N", x, z + r, 2 * r + 1, 0.5));
    objects.push_back(Wall(prefix + "S", x, z - r, 2 * r + 1, 0.5));
    objects.push_back(Wall(prefix + "W", x - r, z, 0.5, 2 * r + 1));
    objects.push_back(Wall(prefix + "E", x + r, z, 0.5, 2 * r + 1));
}

// Returned by value, so it stays good while Enclose adds walls to the array it came from.
J Position(J& o) {
    return o["transform"]["m_localPosition"];
}

// Each case breaks one rule in the first town, which keeps them all.
TEST(TownCheck, FindsEachBrokenRuleInATownThatKeptThemAll) {
    towns::TownGenerator gen({1, 0});
    while (!gen.Step(1e9)) {
    }
    const J town = J::parse(gen.SceneText());
    // Unless the unedited town passes, a problem of its own could be taken for the one a case
    // brings about.
    ASSERT_TRUE(towns::CheckTown(town).empty());
    // The cast only satisfies ObjectById's parameter; the town is read, not changed.
    const J layout = ObjectById(const_cast<J&>(town), "layout")["components"][0]["fields"];
    const double streetX = layout["m_streetsX"][1].get<double>();
    std::vector<std::string> buildings;  // the first two
    for (const J& o : town["objects"])
        if (o.value("template", std::string()).rfind("Prefabs/Destruction/Building_", 0) == 0 &&
            buildings.size() < 2)
            buildings.push_back(o["id"].get<std::string>());
    ASSERT_EQ(buildings.size(), 2u);
    const std::string b1 = buildings[0], b2 = buildings[1];

    struct Case {
        const char* name;
        std::function<void(J&)> breakIt;
        std::string expected;
    };
    const Case cases[] = {
        {"a building on a street",
         [&](J& s) { ObjectById(s, b1)["transform"]["m_localPosition"][0] = streetX; },
         ("building " + b1 + " stands on the street at x = ")},
        {"two buildings in one place",
         [&](J& s) { ObjectById(s, b2)["transform"]["m_localPosition"] = Position(ObjectById(s, b1)); },
         " overlaps building "},
        {"the shop out of the plaza",
         [](J& s) { ObjectById(s, "shop")["transform"]["m_localPosition"][2] = 200.0; },
         "the shop stands outside the plaza"},
        {"the skip out of the plaza",
         [](J& s) { ObjectById(s, "skip")["transform"]["m_localPosition"][0] = -200.0; },
         "the skip stands outside the plaza"},
        {"the creature walled in",
         [](J& s) {
             const J p = Position(ObjectById(s, "creature"));
             Enclose(s, "cage", p[0].get<double>(), p[2].get<double>(), 3.0);
         },
         "the creature cannot walk to the shop's doorway mat"},
        {"a building walled off",
         [&](J& s) {
             const J p = Position(ObjectById(s, b1));
             Enclose(s, "pen", p[0].get<double>(), p[2].get<double>(), 9.0);
         },
         ("the creature cannot walk to building " + b1)},
        {"the creature inside a wall",
         [](J& s) {
             const J p = Position(ObjectById(s, "creature"));
             // The slab covers 2 on each side of the creature, so the starting spot itself is
             // blocked, not just the ways out.
             s["objects"].push_back(Wall("slab", p[0].get<double>(), p[2].get<double>(), 4.0, 4.0));
         },
         "the creature starts where it cannot stand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        J broken = town;
        c.breakIt(broken);
        std::string all;
        // The problems are joined into one text, as one edit may break several rules and only the
        // expected one matters.
        for (const auto& p : towns::CheckTown(broken)) all += p.pointer + ": " + p.message + "\n";
        EXPECT_NE(all.find(c.expected), std::string::npos) << all;
    }
}

// A scene without a town's layout is no town: the rules do not apply to it.
TEST(TownCheck, PassesOverScenesThatAreNoTown) {
    const J scene = {
        {"objects", J::array({J{{"id", "root"}, {"name", "Playground"}, {"components", J::array()}}})}};
    EXPECT_TRUE(towns::CheckTown(scene).empty());
}

}  // namespace
