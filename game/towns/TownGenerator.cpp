/*
 * Builds one town as a scene document and a ground model, in small units of work that a caller can
 * spread over many calls. The plan fixes sizes and palette; queued units then append to one list
 * of objects and one of ground quads, and after the last unit the objects are written out in
 * batches and the quads packed into the model. Two random sequences are drawn in queue order, so
 * moving a draw or a unit changes the town a seed gives. Step drives it all, and the results are
 * complete once it returns true.
 */
#include "game/towns/TownGenerator.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "game/towns/SceneText.h"
#include "game/towns/TownGround.h"
#include "game/towns/TownPlan.h"
#include "game/towns/TownRandom.h"

namespace towns {

namespace {

using J = nlohmann::ordered_json;

constexpr double PI = 3.141592653589793;  // the double nearest pi

// A number as the documents keep it: an integer stays an integer ("0", "180"), a double is written
// in its shortest form ("0.0", "1.5").
struct Num {
    // Integers are held as doubles too, with isInt remembering how to write them: Num(180) comes
    // out as 180 and Num(180.0) as 180.0.
    double v;
    bool isInt;
    // Both constructors convert implicitly, so the literals in a V3 choose their own form: {0,
    // 1.5, 0} holds an integer, a double and an integer.
    Num(int i) : v(i), isInt(true) {}      // NOLINT(google-explicit-constructor)
    Num(double d) : v(d), isInt(false) {}  // NOLINT(google-explicit-constructor)
};
using V3 = std::array<Num, 3>;

J Rounded(Num n, int digits) {
    if (n.isInt) return J(static_cast<int64_t>(n.v));
    return J(RoundDecimals(n.v, digits));
}
// For numbers written as computed, with no rounding, such as the sizes of the walls round the
// town.
J Plain(Num n) {
    if (n.isInt) return J(static_cast<int64_t>(n.v));
    return J(n.v);
}
// Compares values and ignores isInt, so 0 and 0.0 both count as zero and Obj leaves out a
// transform part given either way.
bool Equals(const V3& v, double a, double b, double c) {
    return v[0].v == a && v[1].v == b && v[2].v == c;
}

const V3 ZERO = {0, 0, 0};
const V3 ONE = {1, 1, 1};

// The defaults are the identity, so a caller gives just the leading members it needs: {{x, 0, z}}
// sets a position and leaves rotation and scale alone.
struct Placement {
    V3 pos = ZERO;
    V3 rot = ZERO;
    V3 scale = ONE;
};

using Extra = std::vector<std::pair<std::string, J>>;

// An object of a scene: its id and name, its parent, any extra keys, its transform (only what
// differs from the identity, positions and scales to 4 decimals, angles to 3) and components.
J Obj(const std::string& id, const std::string& name, const std::string& parent, const Placement& at = {},
      J components = J::array(), const Extra& extra = {}) {
    // An ordered document keeps its keys as they were inserted, so these assignments fix the order
    // in the written text: id, name, parent, extras, transform, components.
    J o = J::object();
    o["id"] = id;
    o["name"] = name;
    // An empty parent leaves the key out, which is how "root" and "controls" stand at the top of
    // the scene.
    if (!parent.empty()) o["parent"] = parent;
    for (const auto& [key, value] : extra) o[key] = value;
    J t = J::object();
    auto put = [&](const char* key, const V3& v, int digits) {
        t[key] = J::array({Rounded(v[0], digits), Rounded(v[1], digits), Rounded(v[2], digits)});
    };
    // One differing number is enough to write the whole triple. The comparison uses the values
    // before rounding, so a tiny offset is still written, as a rounded zero.
    if (!Equals(at.pos, 0, 0, 0)) put("m_localPosition", at.pos, 4);
    if (!Equals(at.rot, 0, 0, 0)) put("m_localRotation", at.rot, 3);
    if (!Equals(at.scale, 1, 1, 1)) put("m_localScale", at.scale, 4);
    if (!t.empty()) o["transform"] = std::move(t);
    // Written even when empty, so an object that is a mere marker, such as "shopSpot", still has
    // its components list.
    o["components"] = std::move(components);
    return o;
}

J MeshParts(const std::string& mesh, const std::string& mat, bool shadows = true) {
    J renderer = {{"type", "MeshRenderer"}, {"fields", {{"m_materials", J::array({"Materials/" + mat})}}}};
    // The field is added just for the parts that cast none; the others say nothing about shadows.
    if (!shadows) renderer["fields"]["m_castShadows"] = "Off";
    return J::array({J{{"type", "MeshFilter"}, {"fields", {{"m_mesh", "Models/" + mesh}}}}, renderer});
}

J StaticBox(const std::string& id, const std::string& name, const std::string& parent, const V3& pos,
            const V3& size, const std::string& material, const std::string& layer = "", const V3& rot = ZERO,
            bool collide = true) {
    // The size becomes the object's scale on the shared cube mesh, and the collider carries no
    // size of its own. A child of such a box would inherit that scale, so give children to an
    // unscaled object instead.
    J comps = MeshParts("Props/Cube", material);
    if (collide) comps.push_back(J{{"type", "BoxCollider"}});
    Extra extra;
    if (!layer.empty()) extra.emplace_back("layer", layer);
    return Obj(id, name, parent, {pos, rot, size}, std::move(comps), extra);
}

// Like StaticBox but with no collider and no layer, for pieces that are there to be seen, such as
// a bird's body or the sign's post.
J Part(const std::string& id, const std::string& name, const std::string& parent, const V3& pos,
       const V3& scale, const std::string& mat, bool shadows = true) {
    return Obj(id, name, parent, {pos, ZERO, scale}, MeshParts("Props/Cube", mat, shadows));
}

// For objects that are not a scaled cube: the collider's size is given directly, in the object's
// own units.
J Box(double sx, double sy, double sz) {
    return J{{"type", "BoxCollider"}, {"fields", {{"m_size", J::array({sx, sy, sz})}}}};
}

double Degrees(double radians) {
    return radians * (180.0 / PI);
}

std::array<double, 3> LookEuler(const std::array<double, 3>& eye, const std::array<double, 3>& target) {
    // Pitch is positive when the target lies below the eye, and yaw is measured from +z towards
    // +x. The walking camera's offsets (0, -29.4, 16.2) give a pitch of about 61 degrees and a yaw
    // of 0.
    double d0 = target[0] - eye[0], d1 = target[1] - eye[1], d2 = target[2] - eye[2];
    double h = std::sqrt(d0 * d0 + d2 * d2);
    return {Degrees(std::atan2(-d1, h)), Degrees(std::atan2(d0, d2)), 0.0};
}

// Floor division of doubles, as the layouts were first written (the remainder's sign follows the
// divisor's, and the quotient is rounded the way such division rounds).
double FloorDiv(double vx, double wx) {
    // FloorDiv(30, 2.5) has no remainder and gives 12. FloorDiv(-1, 2.5) has remainder -1, whose
    // sign differs from the divisor's, so the quotient 0 is lowered to -1. The divisor must not be
    // zero.
    double mod = std::fmod(vx, wx);
    double div = (vx - mod) / wx;
    if (mod != 0 && ((wx < 0) != (mod < 0))) div -= 1.0;
    // A zero result takes the sign of the true quotient, so 0 divided by a negative number gives
    // -0.0.
    if (div == 0) return std::copysign(0.0, vx / wx);
    double floordiv = std::floor(div);
    // div should be whole by now but may lie a hair under: 11.9999999 floors to 11, and the
    // difference above one half brings it back to 12.
    if (div - floordiv > 0.5) floordiv += 1.0;
    return floordiv;
}

// Comparisons that keep the first of equals, as a layout's min and max always have.
double KeepMin(double a, double b) {
    return b < a ? b : a;
}
double KeepMax(double a, double b) {
    return b > a ? b : a;
}

// The flat tangents at both ends make a movement start and stop gently instead of jerking at its
// ends.
J EaseInOut() {
    return J{{"m_keys", J::array({J{{"time", 0}, {"value", 0}, {"inTangent", 0}, {"outTangent", 0}},
                                  J{{"time", 1}, {"value", 1}, {"inTangent", 0}, {"outTangent", 0}}})}};
}

// With its depth of 1.2 the mat runs from 2.3 to 1.1 in front of the shop's centre. That stops
// just short of the counter's front face at 1.0 and reaches a little past the side walls, which
// end at 1.7.
constexpr double MAT_Z =
    -1.7;  // the shop's doorway mat (its zone) from the shop's centre, towards its open front
constexpr double MAT_SIZE[3] = {3.0, 2.0, 1.2};
// Flock queues its birds in pairs, so ten birds make five units of work.
constexpr int BIRDS_PER_FLOCK = 10;
constexpr double BIRD_SIZE =
    1.7;  // a pigeon, a little larger than life so that it reads from the creature's camera
constexpr double LANE =
    1.0;  // a driving car keeps this far from the street's centre line, clear of parked cars
// A loop's sides must be longer than twice this, or the straight between two corners would run
// backwards.
constexpr double CORNER = 5.0;  // radius of a loop's corner at a crossing

// An area on the ground with x0 below x1 and z0 below z1; z0 is the south side and z1 the north.
struct Rect {
    double x0, x1, z0, z1;
};

// One building as it was set down, by its centre. StartFacingBuildings searches these, and their
// number becomes the summary's count of buildings.
struct Placed {
    double x, z;
    int kind;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// One town in the making. Its work is a queue of small units, each a city block, a street's
// furniture, a flock, or a batch of finished objects written out; Step runs them until its budget
// is spent.
struct TownGenerator::Impl {
    TownRequest request;
    // Must stay declared before rng and lifeRng: members are built in the order they are declared,
    // and both sequences are seeded from plan.seed.
    TownPlan plan;
    TownSummary summary;
    TownRandom rng;
    TownRandom lifeRng;

    // The scene's objects in the order they are written. Appending may move them, so hold an
    // index, as Car returns, and not a reference across a call that adds objects.
    std::vector<J> objs;
    // The ground builder is given a pointer to this list, so leave it alone once the Ground phase
    // has begun.
    std::vector<GroundQuad> quads;
    // Blocks used by buildings so far in the whole town. Row checks it against plan.maxBlocks, so
    // the city blocks queued first have first claim on the budget.
    int blocks = 0;
    std::vector<int> buildingsOfKind;
    std::vector<Placed> placed;
    // The last number Uid gave out, shared by its prefixes.
    int n = 0;
    // Set by Park, and read by GroundObjects, LifeFlocks and Sweeper, which must therefore run
    // after it.
    Rect pond{};
    // Set by Plaza. StartFacingBuildings may move start afterwards, so whatever reads start, such
    // as Rig and LifeStart, has to come later than both.
    std::array<double, 3> start{}, shopSpot{}, skipAt{};

    std::vector<std::function<void()>> units;
    // Index of the unit to run next; those before it have already run but stay in the list until
    // the Build phase ends.
    size_t next = 0;
    size_t insertAt = 0;  // where a running unit's follow-up units go: right after it, in order

    // Queues work to run right after the running unit (and after what it queued before).
    void Then(std::function<void()> f) {
        // If the unit at index 4 calls this twice, its follow-ups land at 5 and 6 and the old unit
        // 5 moves to 7. insertAt is set by RunOne just before a unit runs, so call this from
        // inside a running unit.
        units.insert(units.begin() + static_cast<long>(insertAt++), std::move(f));
    }
    bool done = false;

    nlohmann::json scene;
    nlohmann::json groundModel;
    // sceneText holds the same objects as scene, and groundText goes with groundModel. Until the
    // generator is done the texts are empty or unfinished JSON.
    std::string sceneText, groundText;
    // How many of objs have been written out; WriteObjects carries on from here at its next call.
    size_t written = 0;

    Impl(TownRequest r, TownPlan p)
        : request(r),
          plan(std::move(p)),
          rng(plan.seed),
          lifeRng(LifeSeedLo(plan.seed), LifeSeedHi(plan.seed)) {
        buildingsOfKind.assign(plan.kinds.size(), 0);
        summary.level = plan.level;
        summary.seed = plan.seed;
        summary.theme = plan.theme;
        // Filling the queue runs no unit yet. The units capture this, so the Impl must keep its
        // address, which holding it through a pointer ensures.
        Queue();
    }

    // The town's life draws from its own sequence, seeded from seed * 7919 + 1 (so the rest of the
    // town comes out the same with or without it).
    static uint64_t LifeSeedLo(uint64_t seed) { return seed * 7919u + 1u; }
    // The upper 64 bits of the 128-bit product, found by long multiplication in 32-bit halves. A
    // seed of 2^63 has lo 0 and hi 2^31, so mid is 2^31 * 7919 and its top half is 3959, the whole
    // part of 7919 / 2.
    static uint64_t LifeSeedHi(uint64_t seed) {
        uint64_t lo = seed & 0xffffffffu, hi = seed >> 32;
        uint64_t low = lo * 7919u;
        uint64_t mid = hi * 7919u + (low >> 32);
        uint64_t top = mid >> 32;
        // + 1 carries only when the low 64 bits are all ones.
        return top + ((seed * 7919u) == ~0ull ? 1u : 0u);
    }

    // One counter serves the prefixes, so a building "b1" may be followed by a prop "p2". Work
    // added or moved earlier in the queue renumbers what comes after it.
    std::string Uid(const char* prefix) {
        ++n;
        return prefix + std::to_string(n);
    }

    // The streets are centred on the origin: with nx = 4 and spacing 40 they lie at -80, -40, 0,
    // 40 and 80. There is one more street than there are blocks, so i runs from 0 to nx.
    double StreetX(int i) const { return -HalfX() + i * plan.spacing; }
    double StreetZ(int j) const { return -HalfZ() + j * plan.spacing; }
    double HalfX() const { return plan.nx * plan.spacing / 2.0; }
    double HalfZ() const { return plan.nz * plan.spacing / 2.0; }
    // From a street's centre line to where a block may be built on: half the road, the pavement
    // and a strip of 0.5.
    double Edge() const { return plan.road + plan.pavement + 0.5; }
    // With spacing 40, road 4 and pavement 2.5, Edge() is 7, so the block between the streets at 0
    // and 40 runs from 7 to 33.
    Rect BlockRect(int i, int j) const {
        return {StreetX(i) + Edge(), StreetX(i + 1) - Edge(), StreetZ(j) + Edge(), StreetZ(j + 1) - Edge()};
    }

    // ------------------------------------------------------------------------------ the ground
    // The land's north edge: the margin beyond the last street, or the quay where a harbour lies.
    double LandNorth() const { return plan.harbour > 0 ? HalfZ() + plan.quay : HalfZ() + plan.margin; }

    // Has to follow the units that add the plaza's, the park's and the special block's quads,
    // because it puts the grass in front of them and the streets behind.
    void GroundQuads() {
        double gx = HalfX() + plan.margin, gz = HalfZ() + plan.margin;
        const double gs = -gz, gn = LandNorth();
        const double road = plan.road, pavement = plan.pavement;
        // The ground is drawn in the order of its quads (later over earlier): grass, then the
        // plaza and the park already listed, then pavements, roads and marks.
        quads.insert(quads.begin(), GroundQuad{-gx, gx, gs, gn, 0.0, Linear(plan.grass)});
        auto roadC = Linear(plan.roadColour), pave = Linear(plan.pavementColour), mark = Linear(plan.mark);
        // The pavements in both directions are listed before the first road. Otherwise a crossing
        // street's pavement would lie across a road already listed.
        for (int i = 0; i <= plan.nx; ++i) {
            double x = StreetX(i);
            quads.push_back({x - road - pavement, x + road + pavement, gs, gn, 0.02, pave});
        }
        // The east-west strips sit 0.001 above the north-south ones, here and for the roads and
        // marks, so that two strips do not share a height where they cross.
        for (int j = 0; j <= plan.nz; ++j) {
            double z = StreetZ(j);
            quads.push_back({-gx, gx, z - road - pavement, z + road + pavement, 0.021, pave});
        }
        for (int i = 0; i <= plan.nx; ++i) {
            double x = StreetX(i);
            quads.push_back({x - road, x + road, gs, gn, 0.03, roadC});
        }
        for (int j = 0; j <= plan.nz; ++j) {
            double z = StreetZ(j);
            quads.push_back({-gx, gx, z - road, z + road, 0.031, roadC});
        }
        // lane marks between the crossings
        for (int i = 0; i <= plan.nx; ++i) {
            double x = StreetX(i);
            for (int j = 0; j < plan.nz; ++j) {
                // Marks are 2 long with gaps of 2, and stay 2 clear of the crossing roads. With
                // spacing 40 and road 4 they may lie from 6 to 34: the first starts at 6, the last
                // at 30, since one at 34 would end at 36.
                double z = StreetZ(j) + road + 2.0;
                while (z + 2.0 <= StreetZ(j + 1) - road - 2.0) {
                    quads.push_back({x - 0.15, x + 0.15, z, z + 2.0, 0.04, mark});
                    z += 4.0;
                }
            }
        }
        for (int j = 0; j <= plan.nz; ++j) {
            double z = StreetZ(j);
            for (int i = 0; i < plan.nx; ++i) {
                double x = StreetX(i) + road + 2.0;
                while (x + 2.0 <= StreetX(i + 1) - road - 2.0) {
                    quads.push_back({x, x + 2.0, z - 0.15, z + 0.15, 0.041, mark});
                    x += 4.0;
                }
            }
        }
        if (plan.harbour > 0) {
            // the quay's stones, its edge, and the basin
            const double quayFrom = HalfZ() + road + pavement;
            // The quay takes the strip between the last street's pavement and the water, which is
            // why LandNorth measures it from HalfZ().
            quads.push_back({-gx, gx, quayFrom, gn, 0.022, Linear(plan.quayColour)});
            quads.push_back({-gx, gx, gn - 0.6, gn, 0.023, Linear("#8E8676")});
            // The basin reaches 1 past the land at either side and past the walls' line to the
            // north, so its edge is not seen. The deeper colour starts at 45 percent of the way
            // out.
            quads.push_back({-gx - 1, gx + 1, gn, gn + plan.harbour + 1, 0.0, Linear(plan.water)});
            quads.push_back({-gx - 1, gx + 1, gn + plan.harbour * 0.45, gn + plan.harbour + 1, 0.001,
                             Linear(plan.waterDeep)});
        }
    }

    void GroundObjects() {
        double gx = HalfX() + plan.margin, gz = HalfZ() + plan.margin;
        const double gs = -gz, gn = LandNorth();
        // physics: the ground (but not under the pond) and the walls round the town
        const Rect& p = pond;
        // Four boxes leave a hole the size of the pond: full-depth strips to its west and east,
        // then the pieces to its south and north. With gx = 100 and a pond from -10 to 10, the
        // west strip is 90 wide with its centre at -55.
        const Rect boxes[4] = {
            {-gx, p.x0, gs, gn}, {p.x1, gx, gs, gn}, {p.x0, p.x1, gs, p.z0}, {p.x0, p.x1, p.z1, gn}};
        objs.push_back(Obj(
            "ground", "Ground", "root", {},
            J::array({J{{"type", "MeshFilter"}, {"fields", {{"m_mesh", "Models/Ground_" + plan.name}}}},
                      J{{"type", "MeshRenderer"},
                        {"fields",
                         {{"m_materials", J::array({"Models/GroundMaterial"})}, {"m_castShadows", "Off"}}}}}),
            {{"layer", "Ground"}}));
        // Centred at -0.5 with a height of 1, so the top of each box is the ground's surface at 0.
        for (int k = 0; k < 4; ++k) {
            const Rect& b = boxes[k];
            objs.push_back(Obj("groundCol" + std::to_string(k), "GroundCollider", "root",
                               {{(b.x0 + b.x1) / 2, -0.5, (b.z0 + b.z1) / 2}},
                               J::array({Box(b.x1 - b.x0, 1.0, b.z1 - b.z0)}), {{"layer", "Ground"}}));
        }
        // Each wall is its centre x and z, then its size in x and z. The centres lie 0.5 outside
        // the land, so the inner faces of these walls 1 thick stand on its edge, and the extra 2
        // in length closes the corners.
        std::array<std::array<Num, 4>, 4> walls = {{{0, -gz - 0.5, 2 * gx + 2, 1},
                                                    {0, gz + 0.5, 2 * gx + 2, 1},
                                                    {-gx - 0.5, 0, 1, 2 * gz + 2},
                                                    {gx + 0.5, 0, 1, 2 * gz + 2}}};
        if (plan.harbour > 0) {
            // the basin's water, where rubble splashes and sinks, and the walls round land and water
            const double north = gn + plan.harbour;
            // Takes over where the ground's colliders end at gn, with its top at the same height
            // of 0.
            objs.push_back(Obj("harbourWater", "Harbour", "root", {{0.0, -0.5, (gn + north) / 2}},
                               J::array({Box(2 * gx, 1.0, north - gn)}), {{"layer", "Water"}}));
            const double mid = (gs + north) / 2, depth = north - gs;
            // The north wall moves out beyond the water and the side walls grow to match, centred
            // on land and basin together, so no wall stands along the quay.
            walls = {{{0, gs - 0.5, 2 * gx + 2, 1},
                      {0, north + 0.5, 2 * gx + 2, 1},
                      {-gx - 0.5, mid, 1, depth + 2},
                      {gx + 0.5, mid, 1, depth + 2}}};
        }
        // Centred at 4 with a height of 8, the walls stand from the ground up to 8.
        for (int k = 0; k < 4; ++k) {
            const auto& w = walls[k];
            objs.push_back(
                Obj("bound" + std::to_string(k), "Bound", "root", {{w[0], 4.0, w[1]}},
                    J::array({J{{"type", "BoxCollider"},
                                {"fields", {{"m_size", J::array({Plain(w[2]), 8.0, Plain(w[3])})}}}}}),
                    {{"layer", "Walls"}}));
        }
    }

    // ------------------------------------------------------------------------------ buildings
    int PickSize(double room) {
        // The kinds that fit, in the order of their keys.
        double total = 0;
        // A separate flag, so that "nothing fits" is not judged by comparing a sum of weights with
        // zero.
        bool any = false;
        for (size_t k : plan.kindOrder) {
            if (plan.kinds[k].width <= room && plan.kinds[k].weight > 0) {
                total += plan.kinds[k].weight;
                any = true;
            }
        }
        // Returned before any draw, so a row that has run out of room takes nothing from the
        // random sequence.
        if (!any) return -1;
        // The draw is spent weight by weight until nothing is left of it. With weights 2, 1 and 3
        // a draw of 2.5 leaves 0.5 after the first and -0.5 after the second, so the second kind
        // is chosen.
        double r = rng.Uniform(0, total);
        int last = -1;
        for (size_t k : plan.kindOrder) {
            if (!(plan.kinds[k].width <= room && plan.kinds[k].weight > 0)) continue;
            last = static_cast<int>(k);
            r -= plan.kinds[k].weight;
            if (r <= 0) return last;
        }
        // Reached when rounding leaves a sliver of the draw after the last weight; the last kind
        // that fits then takes it.
        return last;
    }

    // The id comes from the shared counter, and the building itself from its template, so just the
    // place and the turn are written here.
    void PlaceBuilding(int kind, double x, double z, int yaw) {
        const BuildingKind& b = plan.kinds[static_cast<size_t>(kind)];
        J o = J::object();
        o["id"] = Uid("b");
        o["template"] = b.templatePath;
        o["parent"] = "root";
        o["transform"] = {{"m_localPosition", J::array({RoundDecimals(x, 3), 0, RoundDecimals(z, 3)})},
                          {"m_localRotation", J::array({0, yaw, 0})}};
        objs.push_back(std::move(o));
        // These three records must go with every building placed: the budget Row checks, the count
        // by kind, and the list StartFacingBuildings searches.
        blocks += b.blocks;
        ++buildingsOfKind[static_cast<size_t>(kind)];
        placed.push_back({x, z, kind});
    }

    // Buildings along a street side from x0 to x1, their fronts on zFront.
    double Row(double x0, double x1, double zFront, bool facingSouth, double depthRoom) {
        // x is the west end of the free stretch. A building and a gap move it east until PickSize
        // finds no kind for what is left or the block budget is spent.
        double x = x0;
        while (true) {
            int kind = PickSize(x1 - x);
            if (kind < 0) break;
            double w = plan.kinds[static_cast<size_t>(kind)].width,
                   d = plan.kinds[static_cast<size_t>(kind)].depth;
            // PickSize looks at width alone, so a kind too deep for this half of the block is
            // swapped for the fallback kind, and its measures are read again.
            if (d > depthRoom) {
                kind = plan.fallbackKind;
                w = plan.kinds[static_cast<size_t>(kind)].width;
                d = plan.kinds[static_cast<size_t>(kind)].depth;
            }
            if (blocks + plan.kinds[static_cast<size_t>(kind)].blocks > plan.maxBlocks) {
                // the town is full: a small building where one still fits, else the row ends here
                kind = plan.fallbackKind;
                // If even the fallback would pass the limit the row ends. The check comes before
                // anything is placed, so blocks does not go over maxBlocks.
                if (blocks + plan.kinds[static_cast<size_t>(kind)].blocks > plan.maxBlocks) break;
                w = plan.kinds[static_cast<size_t>(kind)].width;
                d = plan.kinds[static_cast<size_t>(kind)].depth;
            }
            // Buildings are placed by their centres: half the width along the street, and half the
            // depth back from the front line. One 8 deep facing south on zFront = 10 has its
            // centre at 14.
            double cx = x + w / 2;
            // a building's front (its door) is its local -z
            if (facingSouth)
                PlaceBuilding(kind, cx, zFront + d / 2, 0);
            else
                PlaceBuilding(kind, cx, zFront - d / 2, 180);
            // The gap is drawn after the building is set down, also for the last one in a row, so
            // the number of draws follows the number of buildings.
            x += w + plan.gaps[rng.Choice(plan.gaps.size())];
        }
        return x;
    }

    void CityBlock(int i, int j) {
        Rect r = BlockRect(i, j);
        // The two rows stand back to back. In a block 30 deep this gives 14: a south row of that
        // depth ends at 14.5 and the north row begins at 15.5, which leaves 1 between them.
        double depthRoom = (r.z1 - r.z0) / 2 - 1.0;
        Row(r.x0 + 0.5, r.x1, r.z0 + 0.5, true, depthRoom);
        // Queued instead of called, so that one block does not become one long unit. Both
        // follow-ups still finish before the next block starts, which keeps the draws in order.
        Then([this, r, depthRoom] { Row(r.x0 + 0.5, r.x1, r.z1 - 0.5, false, depthRoom); });
        // trees on the side streets' pavements
        Then([this, r] {
            // The chance is drawn for each place whether a tree follows or not; a tree takes its
            // further draws at once. An offset of 1.2 from the block is 0.7 onto the pavement.
            for (double z : {r.z0 + 3, (r.z0 + r.z1) / 2, r.z1 - 3}) {
                if (rng.Random() < plan.treeChance) Tree(r.x0 - 1.2, z);
                if (rng.Random() < plan.treeChance) Tree(r.x1 + 1.2, z);
            }
        });
    }

    // ------------------------------------------------------------------------------ props (kinematic until
    // knocked)
    struct PropPart {
        V3 pos, scale;
        std::string mat;
        V3 rot;
    };

    // The prop's own object holds the body and one box collider standing on the ground, its centre
    // at half its height. The parts are children without colliders, so they are seen but take no
    // hits themselves.
    std::string Prop(const std::string& name, Num x, Num z, Num yaw, const std::array<double, 3>& size,
                     int mass, const std::vector<PropPart>& parts) {
        std::string pid = Uid("p");
        objs.push_back(
            Obj(pid, name, "root", {{x, 0, z}, {0, yaw, 0}},
                J::array({J{{"type", "Rigidbody"},
                            {"fields", {{"m_mass", mass}, {"m_isKinematic", true}, {"m_drag", 0.2}}}},
                          J{{"type", "BoxCollider"},
                            {"fields",
                             {{"m_size", J::array({size[0], size[1], size[2]})},
                              {"m_center", J::array({0, size[1] / 2, 0})}}}}}),
                {{"layer", "Walls"}}));
        // A part's id is the prop's id and its index, such as "p7_0", so parts use up no numbers
        // of the shared counter.
        for (size_t k = 0; k < parts.size(); ++k) {
            const PropPart& p = parts[k];
            objs.push_back(Obj(pid + "_" + std::to_string(k), name + "Part", pid, {p.pos, p.rot, p.scale},
                               MeshParts("Props/Cube", p.mat)));
        }
        return pid;
    }

    void Tree(double x, double z) {
        // The height, the leaves and the turn are drawn in statements of their own, so the order
        // of the draws is fixed.
        double h = rng.Uniform(2.4, 3.4);
        const std::string& leaves = plan.leaves[rng.Choice(plan.leaves.size())];
        double yaw = rng.Uniform(0, 90);
        Prop("Tree", x, z, yaw, {0.6, h + 1.6, 0.6}, 150,
             {{{0, h / 2, 0}, {0.35, h, 0.35}, plan.trunk, ZERO},
              {{0, h + 0.4, 0}, {1.9, 1.7, 1.9}, leaves, {0, 45, 0}},
              {{0, h + 1.2, 0}, {1.2, 1.0, 1.2}, leaves, {0, 20, 0}}});
    }

    void Lamp(double x, double z) {
        Prop("LampPost", x, z, 0, {0.3, 4.6, 0.3}, 80,
             {{{0, 2.2, 0}, {0.16, 4.4, 0.16}, "TownPole", ZERO},
              {{0, 4.45, 0}, {0.5, 0.3, 0.5}, "TownLamp", ZERO}});
    }

    size_t Car(Num x, Num z, Num yaw) {
        const std::string& colour = plan.cars[rng.Choice(plan.cars.size())];
        // Prop appends its own object before the parts, so this index is the car's body. CarLoop
        // uses it to turn a parked car into a driving one.
        size_t at = objs.size();
        Prop("Car", x, z, yaw, {1.9, 1.6, 3.8}, 900,
             {{{0, 0.55, 0}, {1.8, 0.7, 3.7}, colour, ZERO},
              {{0, 1.15, -0.2}, {1.5, 0.6, 1.9}, "TownCarGlass", ZERO},
              {{-0.85, 0.3, 1.2}, {0.25, 0.6, 0.6}, "TownTyre", ZERO},
              {{0.85, 0.3, 1.2}, {0.25, 0.6, 0.6}, "TownTyre", ZERO},
              {{-0.85, 0.3, -1.2}, {0.25, 0.6, 0.6}, "TownTyre", ZERO},
              {{0.85, 0.3, -1.2}, {0.25, 0.6, 0.6}, "TownTyre", ZERO}});
        return at;
    }

    // Built about its middle, so the two posts stand 0.1 in from the ends whatever the length. It
    // draws nothing at random.
    void Fence(double x, double z, int yaw, double length) {
        Prop("Fence", x, z, yaw, {length, 0.9, 0.15}, 40,
             {{{0, 0.75, 0}, {length, 0.12, 0.08}, plan.fence, ZERO},
              {{0, 0.4, 0}, {length, 0.12, 0.08}, plan.fence, ZERO},
              {{-length / 2 + 0.1, 0.45, 0}, {0.12, 0.9, 0.12}, plan.fence, ZERO},
              {{length / 2 - 0.1, 0.45, 0}, {0.12, 0.9, 0.12}, plan.fence, ZERO}});
    }

    // ------------------------------------------------------------------------------ the themes' props
    // A market stall: four poles, a counter of produce and a striped awning.
    void Stall(double x, double z, int yaw) {
        static const char* FRUIT[3] = {"TownFruitRed", "TownFruitGreen", "TownFruitYellow"};
        const std::string& a = plan.awningA;
        const std::string& b = plan.awningB;
        std::vector<PropPart> parts = {{{-1.8, 1.2, -1.3}, {0.12, 2.4, 0.12}, "TownPole", ZERO},
                                       {{1.8, 1.2, -1.3}, {0.12, 2.4, 0.12}, "TownPole", ZERO},
                                       {{-1.8, 1.3, 1.3}, {0.12, 2.6, 0.12}, "TownPole", ZERO},
                                       {{1.8, 1.3, 1.3}, {0.12, 2.6, 0.12}, "TownPole", ZERO},
                                       {{0, 0.45, -0.6}, {3.6, 0.9, 1.0}, "TownCrate", ZERO}};
        // Four strips, each 0.9 wide, at -1.35, -0.45, 0.45 and 1.35 make an awning of 3.6, with
        // the two colours taking turns and a tilt of 8 degrees.
        for (int k = 0; k < 4; ++k)
            parts.push_back({{-1.35 + 0.9 * k, 2.6, 0}, {0.9, 0.12, 3.0}, k % 2 == 0 ? a : b, {-8, 0, 0}});
        for (int k = 0; k < 3; ++k)
            parts.push_back({{-1.1 + 1.1 * k, 1.05, -0.6}, {0.9, 0.3, 0.8}, FRUIT[rng.Choice(3)], ZERO});
        Prop("MarketStall", x, z, yaw, {3.8, 2.7, 2.8}, 220, parts);
    }

    void Crates(double x, double z, double yaw) {
        // One to three crates on top of each other, each turned 12 degrees more than the one
        // below, and one more on the ground beside them. The collider's height follows the stack.
        const int high = 1 + static_cast<int>(rng.Below(3));
        std::vector<PropPart> parts;
        for (int k = 0; k < high; ++k)
            parts.push_back({{0, 0.5 + k * 1.0, 0}, {1.0, 1.0, 1.0}, "TownCrate", {0, 12 * k, 0}});
        parts.push_back({{0.6, 0.5, 0.55}, {1.0, 1.0, 1.0}, "TownCrate", {0, 30, 0}});
        Prop("Crates", x, z, yaw, {2.0, 1.0 * high, 2.0}, 60, parts);
    }

    void Bollard(double x, double z) {
        Prop("Bollard", x, z, 0, {0.5, 0.8, 0.5}, 120,
             {{{0, 0.35, 0}, {0.4, 0.7, 0.4}, "TownBollard", ZERO},
              {{0, 0.75, 0}, {0.55, 0.12, 0.55}, "TownBollard", ZERO}});
    }

    void Boat(double x, double z, double yaw) {
        static const char* HULLS[3] = {"TownHullBlue", "TownHullRed", "TownHullWhite"};
        const std::string hull = HULLS[rng.Choice(3)];
        Prop("Boat", x, z, yaw, {2.6, 1.4, 7.0}, 700,
             {{{0, 0.45, 0}, {2.4, 0.9, 6.0}, hull, ZERO},
              {{0, 0.45, 3.2}, {1.7, 0.9, 1.2}, hull, {0, 45, 0}},
              {{0, 0.95, 0}, {2.2, 0.12, 5.6}, "TownCrate", ZERO},
              {{0, 1.45, -1.2}, {1.6, 1.0, 1.8}, "TownHullWhite", ZERO},
              {{0, 3.0, 0.8}, {0.14, 4.2, 0.14}, "TownPole", ZERO}});
    }

    void Lighthouse(double x, double z) {
        std::vector<PropPart> parts;
        // The tower narrows from 2.6 at the bottom to 2.0 at the sixth section. The sections are 2
        // high with centres at 1, 3 and so on to 11, so they end at 12, where the lamp's box
        // begins.
        for (int k = 0; k < 6; ++k)
            parts.push_back({{0, 1.0 + 2.0 * k, 0},
                             {2.6 - 0.12 * k, 2.0, 2.6 - 0.12 * k},
                             k % 2 == 0 ? "TownStripeRed" : "TownStripeWhite",
                             ZERO});
        parts.push_back({{0, 12.8, 0}, {1.8, 1.6, 1.8}, "TownLamp", ZERO});
        parts.push_back({{0, 13.9, 0}, {2.2, 0.5, 2.2}, "TownIron", ZERO});
        Prop("Lighthouse", x, z, 0, {2.6, 14.2, 2.6}, 3000, parts);
    }

    void Planter(double x, double z, double yaw) {
        static const char* FLOWERS[2] = {"TownFlowerRed", "TownFlowerPink"};
        const std::string flower = FLOWERS[rng.Choice(2)];
        Prop("Planter", x, z, yaw, {1.6, 0.9, 0.7}, 50,
             {{{0, 0.3, 0}, {1.6, 0.6, 0.7}, "TownPlanter", ZERO},
              {{0, 0.7, 0}, {1.4, 0.35, 0.5}, flower, ZERO},
              {{0, 0.75, 0}, {0.9, 0.3, 0.35}, "TownLeavesDark", ZERO}});
    }

    void Well(double x, double z) {
        Prop("Well", x, z, 0, {2.6, 3.4, 2.6}, 900,
             {{{0, 0.45, -1.15}, {2.6, 0.9, 0.3}, "TownStone", ZERO},
              {{0, 0.45, 1.15}, {2.6, 0.9, 0.3}, "TownStone", ZERO},
              {{-1.15, 0.45, 0}, {0.3, 0.9, 2.0}, "TownStone", ZERO},
              {{1.15, 0.45, 0}, {0.3, 0.9, 2.0}, "TownStone", ZERO},
              {{0, 0.05, 0}, {2.0, 0.1, 2.0}, "TownHullBlue", ZERO},
              {{-1.15, 1.8, 0}, {0.2, 2.0, 0.2}, "TownTrunk", ZERO},
              {{1.15, 1.8, 0}, {0.2, 2.0, 0.2}, "TownTrunk", ZERO},
              {{0, 3.0, 0}, {3.0, 0.6, 1.6}, "TownBrickDark", ZERO}});
    }

    void Bench(double x, double z, int yaw) {
        Prop("Bench", x, z, yaw, {2.0, 1.0, 0.7}, 60,
             {{{0, 0.45, 0}, {2.0, 0.1, 0.6}, "TownBench", ZERO},
              {{0, 0.8, 0.28}, {2.0, 0.5, 0.08}, "TownBench", ZERO},
              {{-0.85, 0.22, 0}, {0.1, 0.44, 0.55}, "TownIron", ZERO},
              {{0.85, 0.22, 0}, {0.1, 0.44, 0.55}, "TownIron", ZERO}});
    }

    void Container(double x, double z, int yaw, int high) {
        static const char* COLOURS[4] = {"TownContainerRed", "TownContainerBlue", "TownContainerGreen",
                                         "TownContainerYellow"};
        std::vector<PropPart> parts;
        // A level takes 2.6: a box from 0.05 to 2.55 and a thin lid at its top. The collider and
        // the mass grow with the number of levels, so a stack is one prop and moves as one.
        for (int k = 0; k < high; ++k) {
            const std::string c = COLOURS[rng.Choice(4)];
            parts.push_back({{0, 1.3 + 2.6 * k, 0}, {6.0, 2.5, 2.4}, c, ZERO});
            parts.push_back({{0, 2.56 + 2.6 * k, 0}, {6.05, 0.08, 2.45}, "TownIron", ZERO});
        }
        Prop("Container", x, z, yaw, {6.0, 2.6 * high, 2.4}, 1500 * high, parts);
    }

    void Tank(double x, double z) {
        // Two equal boxes, one turned by 45 degrees, give the tank eight corners from plain cubes.
        Prop("Tank", x, z, 0, {5.0, 9.0, 5.0}, 4000,
             {{{0, 4.2, 0}, {5.0, 8.4, 5.0}, "TownTank", ZERO},
              {{0, 4.2, 0}, {5.0, 8.4, 5.0}, "TownTank", {0, 45, 0}},
              {{0, 2.5, 0}, {5.1, 0.3, 5.1}, "TownIron", ZERO},
              {{0, 6.0, 0}, {5.1, 0.3, 5.1}, "TownIron", ZERO},
              {{0, 8.7, 0}, {3.2, 0.6, 3.2}, "TownTank", ZERO}});
    }

    void Chimney(double x, double z) {
        // The shaft ends at 14, the white band at 15.2 and the red one at 16, which is also the
        // collider's height.
        Prop("Chimney", x, z, 0, {2.2, 16.0, 2.2}, 5000,
             {{{0, 7.0, 0}, {2.2, 14.0, 2.2}, "TownBrickDark", ZERO},
              {{0, 14.6, 0}, {2.3, 1.2, 2.3}, "TownStripeWhite", ZERO},
              {{0, 15.6, 0}, {2.3, 0.8, 2.3}, "TownStripeRed", ZERO}});
    }

    // The plaza's south half, behind the creature as it starts, holds the theme's own square.
    void PlazaFeature() {
        // Distances are taken from r.z0, the south side, since the shop, the skip and the start
        // keep to the north side.
        Rect r = BlockRect(plan.plazaI, plan.plazaJ);
        const double cx = (r.x0 + r.x1) / 2;
        switch (plan.feature) {
            case Feature::Market:
                // Two rows of four stalls, 8 apart from centre to centre. A stall is 3.8 wide, so
                // 4.2 stays free between neighbours.
                for (double z : {r.z0 + 7.0, r.z0 + 14.0})
                    for (double dx : {-12.0, -4.0, 4.0, 12.0}) Stall(cx + dx, z, 0);
                break;
            case Feature::OldTown:
                Well(cx, r.z0 + 10.0);
                for (double dx : {-9.0, 9.0}) {
                    Planter(cx + dx, r.z0 + 6.0, 0);
                    Planter(cx + dx, r.z0 + 14.0, 0);
                }
                Bench(cx - 4.0, r.z0 + 15.0, 0);
                Bench(cx + 4.0, r.z0 + 15.0, 0);
                break;
            case Feature::Harbour:
                for (double dx : {-10.0, 10.0}) Bench(cx + dx, r.z0 + 10.0, 0);
                Crates(cx - 3.0, r.z0 + 8.0, 10);
                Crates(cx + 3.0, r.z0 + 12.0, -15);
                break;
            case Feature::Industrial:
                for (double dx : {-11.0, -3.0, 5.0}) {
                    // one draw a statement: the order of a call's arguments is the compiler's
                    const double z = r.z0 + 8.0 + rng.Uniform(0, 6);
                    Crates(cx + dx, z, rng.Uniform(0, 90));
                }
                break;
            case Feature::None:
                break;
        }
    }

    // What the creature sees of the theme from where it starts: bunting over the market's street,
    // crates and bollards on the harbour's plaza, planters in the old town, containers by the works.
    void StartDressing() {
        // Works along r.z1, the north side, where the start lies once StartFacingBuildings has
        // moved it. The places are at least 11 from the middle, outside the skip at -7 and the
        // shop at 6.
        Rect r = BlockRect(plan.plazaI, plan.plazaJ);
        const double cx = (r.x0 + r.x1) / 2, street = StreetZ(plan.plazaJ + 1);
        switch (plan.feature) {
            case Feature::Market: {
                static const char* FLAGS[4] = {"TownStallOrange", "TownFlagBlue", "TownFlagYellow",
                                               "TownStallGreen"};
                // The flags are children of this one object, so their positions count from the
                // middle of the street at a height of 5.5.
                const std::string id = Uid("bunting");
                objs.push_back(Obj(id, "Bunting", "root", {{cx, 5.5, street}}));
                int k = 0;
                // Two lines of flags, one along either side of the road. k is declared outside
                // both loops, so ids and colours run on into the second line and no id is used
                // twice.
                for (double dz : {-plan.road - 0.6, plan.road + 0.6})
                    for (double x = -18.0; x <= 18.0; x += 1.2, ++k)
                        objs.push_back(StaticBox(id + "_" + std::to_string(k), "Flag", id,
                                                 {x, -0.3 * std::fabs(std::sin(x / 6.0)), dz},
                                                 {0.7, 0.6, 0.06}, FLAGS[k % 4], "", {0, 0, 45}, false));
                Stall(cx - 14.0, r.z1 - 3.0, 0);
                break;
            }
            case Feature::Harbour:
                Crates(cx - 12.0, r.z1 - 3.0, 15);
                Bollard(cx - 15.0, r.z1 - 1.5);
                Bollard(cx + 13.0, r.z1 - 1.5);
                break;
            case Feature::OldTown:
                Planter(cx - 11.0, r.z1 - 1.5, 0);
                Planter(cx - 14.0, r.z1 - 1.5, 0);
                Planter(cx + 12.0, r.z1 - 1.5, 0);
                break;
            case Feature::Industrial:
                Container(cx - 15.0, r.z1 - 3.0, 90, 2);
                Crates(cx + 12.5, r.z1 - 2.5, 0);
                break;
            case Feature::None:
                break;
        }
    }

    // The theme's square: a city block of market stalls, or a container yard with tanks and a chimney.
    void SpecialBlock(int i, int j) {
        // Market towns get stalls here; any other feature that has a special block gets the
        // container yard.
        Rect r = BlockRect(i, j);
        const double w = r.x1 - r.x0, d = r.z1 - r.z0;
        if (plan.feature == Feature::Market) {
            quads.push_back({r.x0 - 0.5, r.x1 + 0.5, r.z0 - 0.5, r.z1 + 0.5, 0.022, Linear(plan.plazaFloor)});
            // As many columns and rows as fit, spread evenly: a block 30 wide has 3 columns, at 5,
            // 15 and 25. A block too small for one gives zero, and then the loops, and the
            // divisions in them, are not reached.
            const int cols = static_cast<int>(w / 9.0), rows = static_cast<int>(d / 8.0);
            for (int a = 0; a < cols; ++a)
                for (int b = 0; b < rows; ++b)
                    if (rng.Random() < 0.8)
                        Stall(r.x0 + w * (a + 0.5) / cols, r.z0 + d * (b + 0.5) / rows, b % 2 == 0 ? 0 : 180);
            for (double tx : {r.x0 + 1.5, r.x1 - 1.5})
                for (double tz : {r.z0 + 1.5, r.z1 - 1.5}) Tree(tx, tz);
        } else {
            quads.push_back({r.x0 - 0.5, r.x1 + 0.5, r.z0 - 0.5, r.z1 + 0.5, 0.022, Linear("#A9A7A0")});
            // containers in rows along x with aisles a creature walks down, the tanks and the chimney in the
            // far corner
            const double rowsFrom = r.z0 + 3.0, rowsTo = r.z1 - 12.0;
            // A row is 2.4 deep and the next begins 7 further on, so the aisles are 4.6 wide. The
            // northern 12 of the block are left to the tanks and the chimney.
            for (double z = rowsFrom; z + 2.4 <= rowsTo; z += 7.0)
                for (double x = r.x0 + 4.0; x + 3.0 <= r.x1 - 2.0; x += 8.5)
                    if (rng.Random() < 0.85) Container(x, z + 1.2, 0, 1 + static_cast<int>(rng.Below(2)));
            // Placed by their distance from the north side, inside the strip the container rows
            // leave free.
            Tank(r.x0 + 5.0, r.z1 - 5.5);
            Tank(r.x0 + 12.5, r.z1 - 5.5);
            Chimney(r.x1 - 4.0, r.z1 - 4.0);
        }
    }

    // The harbour front: bollards and crates along the quay, a lighthouse at its east end, boats moored in
    // the basin.
    void HarbourFront() {
        const double gx = HalfX() + plan.margin, gn = LandNorth();
        // A fixed step and no draw for the bollards; the crates and boats below draw their steps
        // at random.
        for (double x = -gx + 4.0; x <= gx - 8.0; x += 9.0) Bollard(x, gn - 1.0);
        for (double x = -gx + 8.0; x <= gx - 10.0; x += 14.0 + rng.Uniform(0, 10))
            Crates(x, gn - 3.5, rng.Uniform(0, 90));
        Lighthouse(gx - 3.5, gn - 3.5);
        // The step is drawn in the loop's increment, so it comes after the draws for the boat just
        // placed, and once more after the last boat.
        for (double x = -gx + 8.0; x <= gx - 8.0; x += 11.0 + rng.Uniform(0, 9)) {
            const double z = gn + 4.5 + rng.Uniform(0, 3);  // one draw a statement (see PlazaFeature)
            Boat(x, z, rng.Uniform(-8, 8));
        }
    }

    // Planters at the old town's corners, under the lamps.
    void OldTownCorners(int i) {
        // One draw for each crossing along this street, whether a planter is placed or not. The
        // spot is on the pavement west of the street, just north of the crossing.
        for (int j = 0; j <= plan.nz; ++j)
            if (rng.Random() < 0.35) Planter(StreetX(i) - plan.road - 0.6, StreetZ(j) + plan.road + 2.2, 90);
    }

    // lamp posts at the crossings' corners
    void Lamps(int i) {
        // The lamp goes 0.7 past the road's edge in both directions, which puts it on the pavement
        // of the crossing's north-east corner.
        for (int j = 0; j <= plan.nz; ++j)
            if (rng.Random() < plan.lampChance)
                Lamp(StreetX(i) + plan.road + 0.7, StreetZ(j) + plan.road + 0.7);
    }

    // cars parked along a street
    void ParkedCars(int i) {
        double x = StreetX(i);
        for (int j = 0; j < plan.nz; ++j) {
            // The streets on the plaza's west and east sides stay free of parked cars. They are
            // skipped before the chance is drawn, so they take nothing from the random sequence.
            if ((i == plan.plazaI && j == plan.plazaJ) || (i == plan.plazaI + 1 && j == plan.plazaJ))
                continue;
            if (rng.Random() < plan.carChance) {
                // Keeps the car's centre 6 or more from the crossing roads at both ends. Spacing
                // must leave room for that: with 40 and a road of 4 the range is 10 to 30 from the
                // first street.
                double z = rng.Uniform(StreetZ(j) + plan.road + 6, StreetZ(j + 1) - plan.road - 6);
                static const int SIDES[2] = {-1, 1};
                int side = SIDES[rng.Choice(2)];
                // A car is 1.9 wide, so with its centre 1.3 inside the road's edge its outer side
                // stops 0.35 short of the pavement.
                Car(x + side * (plan.road - 1.3), z, side > 0 ? 0 : 180);
            }
        }
    }

    // ------------------------------------------------------------------------------ the park and the pond
    void Park(int i, int j) {
        Rect r = BlockRect(i, j);
        double cx = (r.x0 + r.x1) / 2, cz = (r.z0 + r.z1) / 2;
        // Half the pond's size. A block of 30 by 30 gives 8.4 and 7.5, so the pond is 16.8 wide
        // and 15 deep.
        double px = (r.x1 - r.x0) * 0.28, pz = (r.z1 - r.z0) * 0.25;
        pond = {cx - px, cx + px, cz - pz, cz + pz};
        // From the bottom up: a border 0.6 wider than the pond, the water, then the deeper middle.
        // Each lies slightly higher than the one before, and all lie below the pavements.
        quads.push_back(
            {cx - px - 0.6, cx + px + 0.6, cz - pz - 0.6, cz + pz + 0.6, 0.012, Linear("#CDBF9C")});
        quads.push_back({cx - px, cx + px, cz - pz, cz + pz, 0.014, Linear(plan.water)});
        quads.push_back(
            {cx - px * 0.6, cx + px * 0.6, cz - pz * 0.55, cz + pz * 0.55, 0.015, Linear(plan.waterDeep)});
        // the water's surface: rubble that lands on it splashes and sinks
        objs.push_back(Obj("water", "Pond", "root", {{cx, -0.5, cz}}, J::array({Box(2 * px, 1.0, 2 * pz)}),
                           {{"layer", "Water"}}));
        // Eight trees on an oval round the pond, one at every 45 degrees. The place of each is
        // fixed, but Tree draws its height, leaves and turn, so this unit's place in the queue
        // matters.
        Then([this, cx, cz, px, pz] {
            for (int k = 0; k < 8; ++k) {
                double a = k / 8.0 * 2 * PI;
                Tree(cx + std::cos(a) * (px + 4.5), cz + std::sin(a) * (pz + 4.0));
            }
        });
        // a fence along the park's street sides, a few panels a unit
        int count = static_cast<int>(FloorDiv(r.x1 - r.x0, 2.5));
        // Panels are 2.5 apart, so a side of 30 has 12 of them, put up in two units. The units are
        // queued in order from west to east.
        for (int from = 0; from < count; from += 6)
            Then([this, r, cx, from, count] {
                for (int k = from; k < std::min(count, from + 6); ++k) {
                    double fx = r.x0 + 1.25 + k * 2.5;
                    // For a block from 0 to 30 the middle is 15: the panels at 13.75 and 16.25 are
                    // left out, those at 11.25 and 18.75 stay, and the gate is 5 wide.
                    if (std::fabs(fx - cx) < 3) continue;  // the gate
                    Fence(fx, r.z0 + 0.3, 0, 2.4);
                    Fence(fx, r.z1 - 0.3, 0, 2.4);
                }
            });
    }

    // ------------------------------------------------------------------------------ the plaza: shop, skip,
    // start
    void Plaza(int i, int j) {
        Rect r = BlockRect(i, j);
        double cx = (r.x0 + r.x1) / 2, cz = (r.z0 + r.z1) / 2;
        (void)cz;
        quads.push_back({r.x0 - 0.5, r.x1 + 0.5, r.z0 - 0.5, r.z1 + 0.5, 0.022, Linear(plan.plazaFloor)});
        // The shop and the skip stand on either side of the middle, near the north side, which
        // leaves the middle free for the creature's start.
        std::array<double, 3> shop = {cx + 6.0, 0.0, r.z1 - 5.0};
        std::array<double, 3> skip = {cx - 7.0, 0.0, r.z1 - 6.0};
        // The start used when StartFacingBuildings finds no building to face.
        start = {cx, 0.0, r.z0 + 4.0};
        // 3.8 in front of the shop's centre, which is 1.5 outside the mat's outer edge at 2.3, so
        // the spot itself is not in the shop's zone.
        shopSpot = {shop[0], 0.0, shop[2] - 3.8};
        skipAt = skip;
        // the skip: an open green box with yellow trim, its zone and the point the creature aims at;
        // its open side (the zone) faces the plaza's middle, where the creature comes from
        objs.push_back(Obj("skip", "Skip", "root", {{skip[0], skip[1], skip[2]}, {0, -90, 0}}));
        // The floor, then the four sides, each as a centre and a size in the skip's own axes,
        // before its turn of -90 degrees.
        const std::pair<V3, V3> sides[5] = {{{0, 0.1, 0}, {3.2, 0.2, 2.2}},
                                            {{0, 0.75, -1.05}, {3.2, 1.5, 0.12}},
                                            {{0, 0.75, 1.05}, {3.2, 1.5, 0.12}},
                                            {{-1.55, 0.75, 0}, {0.12, 1.5, 2.2}},
                                            {{1.55, 0.75, 0}, {0.12, 1.5, 2.2}}};
        for (int k = 0; k < 5; ++k)
            objs.push_back(StaticBox("skipWall" + std::to_string(k), "SkipSide", "skip", sides[k].first,
                                     sides[k].second, "SkipGreen"));
        // The trims are for show and have no collider; the five boxes above carry the collision.
        objs.push_back(StaticBox("skipTrimA", "Trim", "skip", {0, 1.52, -1.05}, {3.3, 0.1, 0.18}, "SkipTrim",
                                 "", ZERO, false));
        objs.push_back(StaticBox("skipTrimB", "Trim", "skip", {0, 1.52, 1.05}, {3.3, 0.1, 0.18}, "SkipTrim",
                                 "", ZERO, false));
        // The skip's turn makes its local -z point to +x, towards the middle of the plaza. The
        // zone's 5.0 depth then covers world x from 0.3 behind the skip's centre to 4.7 in front
        // of it.
        objs.push_back(
            Obj("skipZone", "SkipZone", "skip", {{0.0, 1.0, -2.2}},
                J::array({J{{"type", "BoxCollider"},
                            {"fields", {{"m_isTrigger", true}, {"m_size", J::array({6.5, 2, 5.0})}}}}}),
                {{"tag", "Skip"}}));
        objs.push_back(Obj("chunder", "ChunderTarget", "skip", {{0, 1.2, 0}}));
        // the shop: walls, a striped awning, the counter and the shopkeeper behind it
        objs.push_back(Obj("shop", "Shop", "root", {{shop[0], shop[1], shop[2]}}));
        objs.push_back(
            StaticBox("shopBack", "Wall", "shop", {0, 1.75, 1.6}, {6, 3.5, 0.3}, "ShopWall", "Walls"));
        objs.push_back(
            StaticBox("shopL", "Wall", "shop", {-2.85, 1.75, 0}, {0.3, 3.5, 3.4}, "ShopWall", "Walls"));
        objs.push_back(
            StaticBox("shopR", "Wall", "shop", {2.85, 1.75, 0}, {0.3, 3.5, 3.4}, "ShopWall", "Walls"));
        // Six strips, each 1 wide, with centres from -2.5 to 2.5, together as wide as the back
        // wall.
        for (int k = 0; k < 6; ++k)
            objs.push_back(StaticBox("awning" + std::to_string(k), "Awning", "shop", {-2.5 + k, 3.55, -1.9},
                                     {1.0, 0.18, 1.4}, k % 2 == 0 ? plan.awningA : plan.awningB, "",
                                     {-18, 0, 0}, false));
        objs.push_back(
            StaticBox("counter", "Counter", "shop", {0, 0.55, -0.6}, {3.6, 1.1, 0.8}, plan.awningB, "Walls"));
        // Built by hand because Obj writes a name and components, while an object made from a
        // template names the template instead.
        J keeper = J::object();
        keeper["id"] = "keeper";
        keeper["template"] = "Prefabs/Shopkeeper";
        keeper["parent"] = "shop";
        keeper["transform"] = {{"m_localPosition", J::array({0, 0, 0.55})},
                               {"m_localRotation", J::array({0, 180, 0})}};
        objs.push_back(std::move(keeper));
        // The shop's zone is its doorway mat, between the side walls in front of the counter: a
        // creature opens the shop by walking in, not by passing its front.
        objs.push_back(StaticBox("shopMat", "DoorMat", "shop", {0, 0.025, MAT_Z},
                                 {MAT_SIZE[0], 0.05, MAT_SIZE[2]}, plan.awningA, "", ZERO, false));
        // The zone is a child of "root", not of the shop, so its place is worked out in world
        // terms from the same constants as the mat. Moving the mat through MAT_Z and MAT_SIZE
        // moves both.
        objs.push_back(Obj("factoryZone", "FactoryZone", "root", {{shop[0], 1.0, shop[2] + MAT_Z}},
                           J::array({J{{"type", "BoxCollider"},
                                       {"fields",
                                        {{"m_isTrigger", true},
                                         {"m_size", J::array({MAT_SIZE[0], MAT_SIZE[1], MAT_SIZE[2]})}}}}}),
                           {{"tag", "Factory"}}));
        objs.push_back(Obj("shopSpot", "ShopSpot", "root", {{shopSpot[0], shopSpot[1], shopSpot[2]}}));
        objs.push_back(Obj("shopLook", "ShopLookTarget", "root", {{shop[0], 0, shop[2] - 9.8}}));
        // trees round the plaza
        for (double tx : {r.x0 + 2, r.x1 - 2}) {
            // A tree in each corner, 2 in from both sides. They take draws from rng like any other
            // tree.
            Tree(tx, r.z0 + 2);
            Tree(tx, r.z1 - 2);
        }
    }

    // The creature starts at the plaza's far edge, facing the nearest building across the street
    // in the walking camera's view: a drag straight up walks it into a wall within a few seconds.
    void StartFacingBuildings(int pi, int pj) {
        // Must run after the city blocks have filled placed, and before the camera, the creature
        // and the first flock are placed from start.
        Rect r = BlockRect(pi, pj);
        double cx = (r.x0 + r.x1) / 2;
        bool any = false;
        double best[3] = {0, 0, 0};
        for (const Placed& p : placed) {
            // The block across the street begins at r.z1 + 2 * Edge(), so this takes buildings
            // whose centres lie up to 20 into it, and sideways up to 6 past the plaza.
            if (!(r.x0 - 6 < p.x && p.x < r.x1 + 6 && r.z1 < p.z && p.z < r.z1 + 2 * Edge() + 20)) continue;
            // Compared in this order: distance from the middle, then x, then z. Of two buildings
            // equally far to the left and right the left one wins, so the choice does not hang on
            // the order of placing.
            double key[3] = {std::fabs(p.x - cx), p.x, p.z};
            bool less = !any || key[0] < best[0] ||
                        (key[0] == best[0] && (key[1] < best[1] || (key[1] == best[1] && key[2] < best[2])));
            if (less) {
                best[0] = key[0];
                best[1] = key[1];
                best[2] = key[2];
                any = true;
            }
        }
        // With no building to face, the start stays where Plaza put it. Otherwise x is held within
        // 3 of the middle: a building 4.2 to the right gives a start 3 to the right.
        if (!any) return;
        // kept near the plaza's middle, clear of the shop and the skip at its sides
        start = {RoundDecimals(KeepMin(KeepMax(best[1], cx - 3.0), cx + 3.0), 3), 0.0, r.z1 - 2.0};
    }

    // ------------------------------------------------------------------------------ the rest of a stage
    // scene The touch controls, the creature and its three virtual cameras, the managers.
    void Rig() {
        // Used twice, for where the walking camera stands at first and for the offset it is told
        // to keep, so the two agree when play begins.
        const std::array<double, 3> walkOffset = {0.0, 30.0, -15.0};
        objs.push_back(Obj("controls", "Controls", "", {},
                           J::array({J{{"type", "RectTransform"}},
                                     J{{"type", "Canvas"}, {"fields", {{"m_SortingOrder", -1}}}},
                                     J{{"type", "CanvasScaler"},
                                       {"fields",
                                        {{"m_UiScaleMode", "ScaleWithScreenSize"},
                                         {"m_ReferenceResolution", J::array({1242, 2208})},
                                         {"m_ScreenMatchMode", "MatchWidthOrHeight"},
                                         {"m_MatchWidthOrHeight", 0.5}}}},
                                     J{{"type", "GraphicRaycaster"}}}),
                           {{"layer", "UI"}}));
        objs.push_back(Obj(
            "touchArea", "TouchArea", "controls", {},
            J::array({J{{"type", "RectTransform"},
                        {"fields", {{"m_AnchorMin", J::array({0, 0})}, {"m_AnchorMax", J::array({1, 1})}}}},
                      J{{"type", "Image"}, {"fields", {{"m_Color", "#00000000"}}}},
                      J{{"type", "TouchArea"}, {"fields", {{"m_supportMultiTouch", false}}}}}),
            {{"layer", "UI"}}));
        // Starts inactive. The creature's joystick override below names this object by its id, as
        // it does the canvas.
        objs.push_back(
            Obj("stick", "Stick", "controls", {},
                J::array(
                    {J{{"type", "RectTransform"}, {"fields", {{"m_SizeDelta", J::array({300, 300})}}}},
                     J{{"type", "Image"}, {"fields", {{"m_Color", "#FFFFFFB0"}, {"m_RaycastTarget", false}}}},
                     J{{"type", "ImageSpriteAsset"}, {"fields", {{"m_sprite", "Textures/UI/StickRing"}}}}}),
                {{"layer", "UI"}, {"active", false}}));
        objs.push_back(
            Obj("knob", "Knob", "stick", {},
                J::array(
                    {J{{"type", "RectTransform"}, {"fields", {{"m_SizeDelta", J::array({130, 130})}}}},
                     J{{"type", "Image"}, {"fields", {{"m_Color", "#FFFFFFE0"}, {"m_RaycastTarget", false}}}},
                     J{{"type", "ImageSpriteAsset"}, {"fields", {{"m_sprite", "Textures/UI/StickKnob"}}}}}),
                {{"layer", "UI"}}));
        std::array<double, 3> walkEye = {start[0] + walkOffset[0], start[1] + walkOffset[1],
                                         start[2] + walkOffset[2]};
        // Aims slightly ahead of the start, 1.2 to the north and 0.6 up, so start must already be
        // final here.
        auto walkRot = LookEuler(walkEye, {start[0], 0.6, start[2] + 1.2});
        // The walking camera has priority 1 and the other two have 0, so the scene opens with it
        // ahead of them.
        objs.push_back(Obj("walkCam", "WalkCamera", "root",
                           {{walkEye[0], walkEye[1], walkEye[2]}, {walkRot[0], walkRot[1], walkRot[2]}},
                           J::array({J{{"type", "VirtualCamera"}, {"fields", {{"m_priority", 1}}}}})));
        const auto& skip = skipAt;
        // The skip's and the shop's cameras stand back far enough for a creature grown to its
        // full size (its scale goes from 1.4 to about 2.6 with the mass upgrades).
        std::array<double, 3> skipEye = {skip[0] + 8.0, 12.5, skip[2] - 14.0};
        auto skipRot = LookEuler(skipEye, {skip[0] + 2.5, 0.8, skip[2] - 0.5});
        objs.push_back(Obj("skipCam", "SkipCamera", "root",
                           {{skipEye[0], skipEye[1], skipEye[2]}, {skipRot[0], skipRot[1], skipRot[2]}},
                           J::array({J{{"type", "VirtualCamera"}, {"fields", {{"m_priority", 0}}}}})));
        const auto& spot = shopSpot;
        std::array<double, 3> shopEye = {spot[0] - 3.5, 9.0, spot[2] - 15.0};
        auto shopRot = LookEuler(shopEye, {spot[0], 1.0, spot[2]});
        // 12.5 degrees are added to the pitch, so this camera looks lower than the target given to
        // LookEuler.
        objs.push_back(Obj("shopCam", "ShopCamera", "root",
                           {{shopEye[0], shopEye[1], shopEye[2]}, {shopRot[0] + 12.5, shopRot[1], 0}},
                           J::array({J{{"type", "VirtualCamera"}, {"fields", {{"m_priority", 0}}}},
                                     J{{"type", "ShopCameraFraming"}}})));
        J creature = J::object();
        creature["id"] = "creature";
        creature["template"] = "Prefabs/Creature";
        creature["parent"] = "root";
        // One scale for the three axes. The place is written unrounded, since start has been
        // rounded already where it needed to be.
        creature["transform"] = {
            {"m_localPosition", J::array({start[0], start[1], start[2]})},
            {"m_localScale", J::array({plan.creatureScale, plan.creatureScale, plan.creatureScale})}};
        // The strings are ids of objects made in Plaza and in this method. Renaming one of those
        // objects means renaming it here too.
        creature["overrides"] = J::array(
            {J{{"target", "joystick"}, {"fields", {{"m_canvas", "controls"}, {"m_uiVisuals", "stick"}}}},
             J{{"target", "movement"},
               {"fields",
                {{"m_camera", "walkCam"},
                 {"m_skipCamera", "skipCam"},
                 {"m_shopCamera", "shopCam"},
                 {"m_chunderTarget", "chunder"},
                 {"m_shopPosition", "shopSpot"},
                 {"m_shopLookTarget", "shopLook"},
                 {"m_camFollowOffset", J::array({walkOffset[0], walkOffset[1], walkOffset[2]})}}}}});
        objs.push_back(std::move(creature));
        objs.push_back(Obj("goal", "LevelGoal", "root", {}, J::array({J{{"type", "UpgradesLevelGoal"}}})));
    }

    // ------------------------------------------------------------------------------ the town's life
    // The rivals, flocks of birds that peck about and scatter when the creature comes near, cars that
    // drive loops round city blocks along splines, a sign that swings by the shop and a street
    // sweeper that does its round in the park.
    void Bird(const std::string& fid, int k, double x, double z) {
        // Birds draw from the life sequence, so their number and looks do not shift the buildings
        // and props.
        TownRandom& r = lifeRng;
        std::string bid = fid + "_b" + std::to_string(k);
        // Grey is listed twice, so about two birds in three are grey.
        static const char* MATS[3] = {"TownBirdGrey", "TownBirdGrey", "TownBirdWhite"};
        // The draw is made in a harbour town too, where the next line overrides it, so the draws
        // that follow stay in step whatever the theme.
        std::string mat = MATS[r.Choice(3)];
        if (plan.feature == Feature::Harbour) mat = "TownBirdWhite";  // gulls
        double yaw = r.Uniform(0, 360);
        // Birds hang under "root" and not under the flock's object; they find it through m_flock.
        // The wings are named ahead by ids, which must match those built in the loop below.
        objs.push_back(Obj(
            bid, "Bird", "root", {{x, 0.0, z}, {0, yaw, 0}, {BIRD_SIZE, BIRD_SIZE, BIRD_SIZE}},
            J::array({J{{"type", "FlockAgent"}},
                      J{{"type", "Bird"},
                        {"fields", {{"m_flock", fid}, {"m_wingL", bid + "wl"}, {"m_wingR", bid + "wr"}}}}})));
        objs.push_back(Part(bid + "body", "Body", bid, {0, 0.2, 0}, {0.26, 0.22, 0.42}, mat, false));
        objs.push_back(Part(bid + "head", "Head", bid, {0, 0.36, 0.2}, {0.17, 0.17, 0.17}, mat, false));
        objs.push_back(
            Part(bid + "beak", "Beak", bid, {0, 0.35, 0.32}, {0.06, 0.05, 0.1}, "TownBeak", false));
        for (int s = 0; s < 2; ++s) {
            const char* side = s == 0 ? "wl" : "wr";
            int sx = s == 0 ? -1 : 1;
            // The wing is an empty pivot at the body's side and the feathers hang 0.18 further
            // out, so turning the pivot flaps the wing about its root and not about its middle.
            objs.push_back(Obj(bid + side, "Wing", bid, {{sx * 0.12, 0.26, 0}}));
            objs.push_back(Part(bid + side + "m", "Feathers", bid + side, {sx * 0.18, 0, 0},
                                {0.36, 0.04, 0.26}, mat, false));
        }
    }

    void Flock(const char* name, double x, double z) {
        // fid is made before the birds are queued and is copied into their units, because they run
        // after this method has returned.
        std::string fid = Uid("flock");
        objs.push_back(Obj(fid, name, "root", {{x, 0.0, z}},
                           J::array({J{{"type", "FlockLead"},
                                       {"fields", {{"m_maxVelocity", 10.0}, {"m_repulsiveRange", 0.7}}}},
                                     J{{"type", "BirdFlock"}, {"fields", {{"m_wanderRadius", 3.0}}}}})));
        for (int k = 0; k < BIRDS_PER_FLOCK; k += 2)
            Then([this, fid, k, x, z] {
                for (int b = k; b < std::min(BIRDS_PER_FLOCK, k + 2); ++b) {
                    // A random direction and a distance of 0.5 to 3.0, so the birds start within
                    // the flock's wander radius of 3.0 and none stands on its exact centre.
                    double a = lifeRng.Uniform(0, 2 * PI);
                    double r = lifeRng.Uniform(0.5, 3.0);
                    Bird(fid, b, x + std::cos(a) * r, z + std::sin(a) * r);
                }
            });
    }

    // A closed loop of Bezier curves round the rectangle, straight sides and rounded corners,
    // clockwise seen from above (cars keep to the block's side of the street).
    static J LoopPoints(double x0, double x1, double z0, double z1) {
        const double r = CORNER;
        const std::array<std::array<double, 2>, 4> corners = {{{x0, z0}, {x0, z1}, {x1, z1}, {x1, z0}}};
        std::vector<std::array<double, 2>> pts;
        for (int k = 0; k < 4; ++k) {
            auto [cx, cz] = corners[static_cast<size_t>(k)];
            auto [nx, nz] = corners[static_cast<size_t>((k + 1) % 4)];
            auto [px, pz] = corners[static_cast<size_t>((k + 3) % 4)];
            // Neighbouring corners differ in x or in z but not both, so this sum is the side's
            // length, and dividing by it gives directions of length 1. The rectangle must have no
            // side of zero.
            double inLen = std::fabs(cx - px) + std::fabs(cz - pz),
                   outLen = std::fabs(nx - cx) + std::fabs(nz - cz);
            double din[2] = {(cx - px) / inLen, (cz - pz) / inLen};
            double dout[2] = {(nx - cx) / outLen, (nz - cz) / outLen};
            // With r = 5 and the corner at (0, 0), the car comes in along z = 0 and leaves along x
            // = 0: the curve begins at (5, 0) and ends at (0, 5).
            std::array<double, 2> a = {cx - din[0] * r, cz - din[1] * r};    // the corner's start
            std::array<double, 2> b = {cx + dout[0] * r, cz + dout[1] * r};  // and end
            if (pts.empty()) {
                pts.push_back(a);
            } else {  // the straight from the last corner's end: handles at a third and two thirds
                // A straight is written as a Bezier curve too, since the spline takes its points
                // in one form: knot, two handles, knot.
                auto s = pts.back();
                pts.push_back({s[0] + (a[0] - s[0]) / 3, s[1] + (a[1] - s[1]) / 3});
                pts.push_back({s[0] + 2 * (a[0] - s[0]) / 3, s[1] + 2 * (a[1] - s[1]) / 3});
                pts.push_back(a);
            }
            // The handles lie 0.45 of the radius from the corner, 2.25 for a radius of 5, on the
            // lines of the two streets, so the curve joins the straights without a kink.
            pts.push_back({cx - din[0] * r * 0.45, cz - din[1] * r * 0.45});
            pts.push_back({cx + dout[0] * r * 0.45, cz + dout[1] * r * 0.45});
            pts.push_back(b);
        }
        // The last straight leads back to the first point, which is repeated at the end. That
        // makes 25 points: 4 for the first corner, 6 for each of the other three and 3 here.
        auto s = pts.back(), a = pts.front();
        pts.push_back({s[0] + (a[0] - s[0]) / 3, s[1] + (a[1] - s[1]) / 3});
        pts.push_back({s[0] + 2 * (a[0] - s[0]) / 3, s[1] + 2 * (a[1] - s[1]) / 3});
        pts.push_back(a);
        J out = J::array();
        for (const auto& p : pts)
            out.push_back(J::array({RoundDecimals(p[0], 3), 0.0, RoundDecimals(p[1], 3)}));
        return out;
    }

    void CarLoop(int i, int j, int cars) {
        // The loop runs inside the streets' centre lines, by LANE on each side, so it stays on the
        // half of the road next to this block.
        double x0 = StreetX(i) + LANE, x1 = StreetX(i + 1) - LANE;
        double z0 = StreetZ(j) + LANE, z1 = StreetZ(j + 1) - LANE;
        std::string sid = Uid("route");
        J pts = LoopPoints(x0, x1, z0, z1);
        // Knots share their ends with the next curve, three points apart: 25 points make 8 curves
        // and 9 knots. Each knot gets one mode.
        size_t knots = (pts.size() - 1) / 3 + 1;
        J modes = J::array();
        for (size_t k = 0; k < knots; ++k) modes.push_back("Free");
        // Copied before pts is moved into the spline's fields below, after which pts no longer
        // holds the points.
        J first = pts[0];
        objs.push_back(Obj(sid, "CarRoute", "root", {},
                           J::array({J{{"type", "Spline"},
                                       {"fields",
                                        {{"m_points", std::move(pts)},
                                         {"m_modes", std::move(modes)},
                                         {"m_loop", true},
                                         {"m_distributedEvaluation", true},
                                         {"m_isInWorldSpace", true}}}}})));
        for (int k = 0; k < cars; ++k) {
            // Car draws its colour from rng and not from lifeRng. That changes nothing else,
            // because no later unit takes other draws from rng.
            size_t at = Car(0.0, 0.0, 0);  // the parked car's body and parts, then set driving
            // Taken after Car has finished adding objects, and nothing is added while it is in
            // use, so the reference holds.
            J& car = objs[at];
            car["name"] = "DrivingCar";
            double speed = RoundDecimals(lifeRng.Uniform(5.5, 8.0), 2);
            // The place along the route from 0 to 1. For two cars the first gets 0 to 0.15 and the
            // second 0.5 to 0.65, so they stay well apart at the start.
            double u = RoundDecimals((k + lifeRng.Uniform(0, 0.3)) / cars, 3);
            car["components"].push_back(
                J{{"type", "SplineCar"}, {"fields", {{"m_spline", sid}, {"m_speed", speed}, {"m_u", u}}}});
            // A car made at the origin with no turn has no transform, since Obj leaves the
            // identity out, so one is added to hold the position.
            if (!car.contains("transform")) car["transform"] = J::object();
            car["transform"]["m_localPosition"] = first;
        }
    }

    // A board on a post beside the shop that swings in the breeze.
    void ShopSign() {
        // This is 4.2 to the west of the shop's centre and 2.8 in front of it, clear of the side
        // wall, whose outer face is at 3.0.
        double x = shopSpot[0] - 4.2, z = shopSpot[2] + 1.0;
        std::string pid = Uid("sign");
        objs.push_back(Part(pid + "post", "SignPost", "root", {x, 1.6, z}, {0.14, 3.2, 0.14}, "TownPole"));
        objs.push_back(Part(pid + "arm", "SignArm", "root", {x + 0.5, 3.1, z}, {1.1, 0.1, 0.1}, "TownPole"));
        // The object that turns is an empty pivot at the arm. The board hangs 0.55 below it and so
        // swings, while the post and the arm belong to "root" and stay still.
        objs.push_back(Obj(pid, "SwingingSign", "root", {{x + 0.75, 3.05, z}},
                           J::array({J{{"type", "PatternMovement"},
                                       {"fields",
                                        {{"m_type", "ROTATION"},
                                         {"m_initial", J::array({0, 0, -14})},
                                         {"m_end", J::array({0, 0, 14})},
                                         {"m_duration", 1.7},
                                         {"m_loops", -1},
                                         {"m_pingpong", true},
                                         {"m_playAtStart", true},
                                         {"m_curve", EaseInOut()}}}}})));
        objs.push_back(Part(pid + "board", "Board", pid, {0, -0.55, 0}, {0.9, 0.7, 0.08}, "TownSignBoard"));
        // The board's front face is at -0.04, so the mark, centred at -0.05 and 0.02 thick, stands
        // slightly out of it and is not hidden.
        objs.push_back(Part(pid + "mark", "Mark", pid, {0, -0.55, -0.05}, {0.5, 0.14, 0.02}, "TownSignText"));
    }

    // A street sweeper's round of the park path: along, turn, back, turn (a pattern of four).
    void Sweeper() {
        // The path runs 3 south of the pond and 2 past it at both ends, and needs the pond that
        // Park has set.
        std::array<double, 2> a = {pond.x0 - 2.0, pond.z0 - 3.0}, b = {pond.x1 + 2.0, pond.z0 - 3.0};
        std::string sid = Uid("sweeper");
        auto move = [](const char* type, J from, J to, double duration) {
            return J{{"type", "PatternMovement"},
                     {"fields",
                      {{"m_type", type},
                       {"m_initial", std::move(from)},
                       {"m_end", std::move(to)},
                       {"m_duration", duration},
                       {"m_curve", EaseInOut()}}}};
        };
        // Each step starts where the one before it ended. The second turn ends at 450, the same
        // heading as the first 90, so the sweeper keeps turning one way and the next round starts
        // without a jump. The four durations add up to 20.4.
        objs.push_back(
            Obj(sid, "StreetSweeper", "root", {{a[0], 0.0, a[1]}, {0, 90, 0}},
                J::array({move("POSITION", J::array({a[0], 0, a[1]}), J::array({b[0], 0, b[1]}), 9.0),
                          move("ROTATION", J::array({0, 90, 0}), J::array({0, 270, 0}), 1.2),
                          move("POSITION", J::array({b[0], 0, b[1]}), J::array({a[0], 0, a[1]}), 9.0),
                          move("ROTATION", J::array({0, 270, 0}), J::array({0, 450, 0}), 1.2),
                          J{{"type", "Pattern"}}})));
        objs.push_back(Part(sid + "body", "Body", sid, {0, 0.55, 0}, {0.9, 0.8, 1.3}, "TownSweeper"));
        objs.push_back(Part(sid + "cab", "Cab", sid, {0, 1.15, -0.2}, {0.8, 0.5, 0.7}, "TownCarGlass"));
        objs.push_back(Part(sid + "brush", "Brush", sid, {0, 0.12, 0.8}, {1.1, 0.24, 0.3}, "TownBrush"));
    }

    // The blocks that get driving cars, as column and row. ChooseLoops fills it, and the units
    // queued for the loops read it.
    std::vector<std::pair<int, int>> lifeLoops;

    void LifeStart() {
        objs.push_back(Obj("rivals", "Rivals", "root", {},
                           J::array({J{{"type", "TownRivals"}, {"fields", {{"m_townId", plan.townId}}}}})));
        // birds: on the plaza by the start, on the grass of the park, and at a crossing
        Flock("Pigeons", start[0] - 9.0,
              start[2] + 11.0);  // in view of the start, just out of the creature's reach
    }

    void LifeFlocks() {
        // East of the pond, level with its middle; the pond must be set by now.
        Flock("ParkBirds", pond.x1 + 6.0, (pond.z0 + pond.z1) / 2);
        Then([this] {
            int i = static_cast<int>(lifeRng.Range(1, plan.nx));
            int j = static_cast<int>(lifeRng.Range(1, plan.nz));
            Flock("StreetBirds", StreetX(i) + 1.0, StreetZ(j) + 1.0);
            // Nested so that it is queued behind the street flock's birds. The birds' draws
            // therefore come before the one that picks the far block.
            Then([this] { ChooseLoops(); });
        });
    }

    void ChooseLoops() {
        // cars: a loop round the block east of the plaza and one further off
        int px = plan.plazaI, pz = plan.plazaJ, kx = plan.parkI, kz = plan.parkJ;
        // Skipped when the plaza is in the last column or when its eastern neighbour is the park,
        // so this adds one loop or none.
        if (px + 1 < plan.nx && !(px + 1 == kx && pz == kz)) lifeLoops.emplace_back(px + 1, pz);
        // Blocks two or more steps from the plaza, counted along the streets, and not the park.
        // The eastern neighbour is one step away, so the same block is not chosen twice.
        std::vector<std::pair<int, int>> far;
        for (int a = 0; a < plan.nx; ++a)
            for (int b = 0; b < plan.nz; ++b)
                if (!(a == px && b == pz) && !(a == kx && b == kz) &&
                    std::abs(a - px) + std::abs(b - pz) >= 2)
                    far.emplace_back(a, b);
        // A small town may have no such block; then nothing is drawn and there is one loop fewer.
        if (!far.empty()) lifeLoops.push_back(far[lifeRng.Choice(far.size())]);
    }

    // The town's own account of its layout: its streets and plaza, for the content check and the game.
    void Layout() {
        // These come straight from StreetX and StreetZ, so they match the streets on the ground,
        // the outer ones included.
        J xs = J::array(), zs = J::array();
        for (int i = 0; i <= plan.nx; ++i) xs.push_back(StreetX(i));
        for (int j = 0; j <= plan.nz; ++j) zs.push_back(StreetZ(j));
        Rect p = BlockRect(plan.plazaI, plan.plazaJ);
        // The seed is written as text, so a large one keeps its last digits even in a reader that
        // holds numbers as doubles. The block count is final here because the buildings are long
        // done.
        objs.push_back(Obj("layout", "TownLayout", "root", {},
                           J::array({J{{"type", "TownLayout"},
                                       {"fields",
                                        {{"m_level", plan.level},
                                         {"m_seed", std::to_string(plan.seed)},
                                         {"m_theme", plan.theme},
                                         {"m_streetsX", std::move(xs)},
                                         {"m_streetsZ", std::move(zs)},
                                         {"m_roadHalfWidth", plan.road},
                                         {"m_pavementWidth", plan.pavement},
                                         {"m_plazaMin", J::array({p.x0, p.z0})},
                                         {"m_plazaMax", J::array({p.x1, p.z1})},
                                         {"m_blocks", blocks}}}}})));
    }

    // ------------------------------------------------------------------------------ the work, in units
    void Queue() {
        // "root" comes first, since almost everything later names it as its parent. The park
        // shares this unit and sets the pond for the units that follow.
        units.emplace_back([this] {
            objs.push_back(Obj("root", plan.name, "", {},
                               J::array({J{{"type", "SceneRoot"}}, J{{"type", "SceneRootHierarchy"}}})));
            Park(plan.parkI, plan.parkJ);
        });
        units.emplace_back([this] { Plaza(plan.plazaI, plan.plazaJ); });
        // Column by column from the west, each from south to north. This order decides which
        // blocks draw first and which have first claim on the block budget. The plaza and the park
        // are passed over, as they have units above.
        for (int i = 0; i < plan.nx; ++i)
            for (int j = 0; j < plan.nz; ++j)
                if (i == plan.specialI && j == plan.specialJ)
                    units.emplace_back([this, i, j] { SpecialBlock(i, j); });
                else if (!(i == plan.plazaI && j == plan.plazaJ) && !(i == plan.parkI && j == plan.parkJ))
                    units.emplace_back([this, i, j] { CityBlock(i, j); });
        // Queued after the city blocks. Their follow-ups are inserted ahead of it, so both rows of
        // every block are in place when it looks for a building.
        units.emplace_back([this] { StartFacingBuildings(plan.plazaI, plan.plazaJ); });
        for (int i = 0; i <= plan.nx; ++i) units.emplace_back([this, i] { Lamps(i); });
        for (int i = 0; i <= plan.nx; ++i) units.emplace_back([this, i] { ParkedCars(i); });
        if (plan.feature != Feature::None)
            units.emplace_back([this] {
                PlazaFeature();
                StartDressing();
            });
        if (plan.feature == Feature::Harbour) units.emplace_back([this] { HarbourFront(); });
        if (plan.feature == Feature::OldTown)
            for (int i = 1; i <= plan.nx; ++i) units.emplace_back([this, i] { OldTownCorners(i); });
        units.emplace_back([this] { GroundQuads(); });
        // The colliders leave out the pond, and the rig stands the cameras by the start, the shop
        // and the skip, so these follow the units that set them.
        units.emplace_back([this] {
            GroundObjects();
            Rig();
        });
        units.emplace_back([this] { LifeStart(); });
        units.emplace_back([this] { LifeFlocks(); });
        // Two loops at most: queued as units of their own once the flocks have chosen them.
        for (int k = 0; k < 2; ++k)
            units.emplace_back([this, k] {
                // Both units are queued before the number of loops is known, so the test is made
                // when they run, and one with no loop does nothing.
                if (static_cast<size_t>(k) < lifeLoops.size())
                    CarLoop(lifeLoops[k].first, lifeLoops[k].second, 2);
            });
        // The last of the building units: the layout and the summary need the final counts. It
        // also opens the scene's list, to which the Write phase adds.
        units.emplace_back([this] {
            ShopSign();
            Sweeper();
            Layout();
            summary.blocks = blocks;
            summary.buildings = static_cast<int>(placed.size());
            scene = nlohmann::json::object();
            scene["objects"] = nlohmann::json::array();
            sceneText = "{\n \"objects\": [";
        });
    }

    // After the units: the finished objects a batch at a time, written out and handed to the
    // scene document, then the ground's model.
    enum class Phase { Build, Write, Ground, GroundEncode, GroundFinish, Done };
    // Exists from the first Ground unit until the model is finished.
    std::unique_ptr<GroundModelBuilder> ground;
    static constexpr size_t GROUND_QUADS = 300;        // packed a unit
    static constexpr size_t GROUND_BYTES = 64 * 1024;  // encoded a unit
    Phase phase = Phase::Build;
    // Writing shares the caller's time budget with the rest, so it goes a dozen objects at a time:
    // 30 objects take three units of 12, 12 and 6.
    static constexpr size_t WRITE_BATCH = 12;

    void WriteObjects() {
        if (written == 0) {
            // room for all of it at once, so the text and the list never move while they grow
            sceneText.reserve(objs.size() * 640);
            scene["objects"].get_ref<nlohmann::json::array_t&>().reserve(objs.size());
        }
        size_t end = std::min(objs.size(), written + WRITE_BATCH);
        for (; written < end; ++written) {
            sceneText += written == 0 ? "\n  " : ",\n  ";
            // The text is made from the ordered object and so keeps the keys in the order they
            // were set. The document copy below is a plain json, which sorts them.
            AppendText(objs[written], sceneText, 2);
            scene["objects"].push_back(nlohmann::json(objs[written]));
            // Frees the object as soon as it is written, so the town is not held in full three
            // times over.
            objs[written] = J();
        }
        if (written < objs.size()) return;
        // Closes the list and the document. The text is not valid JSON before this line has run.
        sceneText += objs.empty() ? "]\n}\n" : "\n ]\n}\n";
        objs.clear();
        objs.shrink_to_fit();
        phase = Phase::Ground;
    }

    // Runs one unit of work; false when none is left.
    bool RunOne() {
        // The phases follow one another in the order they are declared, and each call does one
        // piece of the current one.
        switch (phase) {
            case Phase::Build: {
                // moved out first: the unit may queue more, which moves the others
                std::function<void()> unit = std::move(units[next++]);
                // Follow-ups go directly behind the running unit, so a follow-up's own follow-ups
                // come before its later neighbours in the queue.
                insertAt = next;
                unit();
                // Tested after the unit has run, so work it has just queued counts. Clearing the
                // list also lets go of what the units captured.
                if (next == units.size()) {
                    units.clear();
                    phase = Phase::Write;
                }
                return true;
            }
            case Phase::Write:
                WriteObjects();
                return true;
            case Phase::Ground:
                // Made on first use, when the list of quads is complete. It keeps a pointer to
                // that list, so quads has to outlive it.
                if (!ground) ground = std::make_unique<GroundModelBuilder>(&quads);
                if (ground->Pack(GROUND_QUADS)) phase = Phase::GroundEncode;
                return true;
            case Phase::GroundEncode:
                if (ground->Encode(GROUND_BYTES)) phase = Phase::GroundFinish;
                return true;
            case Phase::GroundFinish:
                // Fills groundText as it returns the document, so both forms of the model appear
                // in the same unit.
                groundModel = ground->Finish(groundText);
                ground.reset();
                phase = Phase::Done;
                done = true;
                return true;
            case Phase::Done:
                return false;
        }
        return false;
    }
};

TownGenerator::TownGenerator(TownRequest request)
    : m_impl(std::make_unique<Impl>(request, MakePlan(request))) {}

// Defined here and not in the header because destroying the pointer needs the full Impl, which is
// known in this file alone.
TownGenerator::~TownGenerator() = default;

// Returns true once the town is finished, at once on any later call, so callers can loop until it
// does.
bool TownGenerator::Step(double budgetMs) {
    if (m_impl->done) return true;
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    const auto budget = std::chrono::duration<double, std::milli>(budgetMs);
    // Units are small (a city block's row, a flock's two birds, a dozen objects written out); the
    // call ends before the next would likely pass the budget, judged by the longest one so far.
    Clock::duration longest{};
    // now - last is the time of the unit just run, whereas now - begin is the time spent in this
    // call.
    auto last = begin;
    // The budget is looked at after a unit, not before, so a call makes progress even with a
    // budget of zero, and a loop of calls comes to an end.
    while (m_impl->RunOne()) {
        if (m_impl->done) return true;
        const auto now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
        // With a budget of 4 ms, 2.6 ms spent and a longest unit of 1.5 ms, the next one could end
        // at 4.1 ms, so the call stops here. A unit is not broken off once it has begun.
        if (now - begin + longest >= budget) break;
    }
    return m_impl->done;
}

bool TownGenerator::Done() const {
    return m_impl->done;
}

// Null until the building units are done, then a list that grows with each batch; read it after
// Done() is true. The reference lasts as long as the generator.
const nlohmann::json& TownGenerator::Scene() const {
    return m_impl->scene;
}

const TownSummary& TownGenerator::Summary() const {
    return m_impl->summary;
}

const std::string& TownGenerator::SceneText() const {
    return m_impl->sceneText;
}

const nlohmann::json& TownGenerator::GroundModel() const {
    return m_impl->groundModel;
}

const std::string& TownGenerator::GroundModelText() const {
    return m_impl->groundText;
}

// Known from the plan before any step has run. It has to match the mesh that the "ground" object
// names in GroundObjects.
std::string TownGenerator::GroundModelName() const {
    return "Models/Ground_" + m_impl->plan.name;
}

std::string TownGenerator::SceneName() const {
    return m_impl->plan.name;
}

// Covers the scene and the ground texts together, so a change in either shows. The namespace is
// spelled out because the member of the same name would hide the free function.
std::string TownGenerator::Digest() const {
    return towns::Digest(m_impl->sceneText + m_impl->groundText);
}

// Runs everything in one go, for callers that can wait. The loop repeats in case one call spends
// even this large budget.
nlohmann::json TownGenerator::Generate(TownRequest request, TownSummary* summary) {
    TownGenerator gen(request);
    while (!gen.Step(1e9)) {
    }
    // Copied before gen goes out of scope; pass null when the summary is not wanted.
    if (summary) *summary = gen.Summary();
    // The generator is local and about to go, so its document is moved out and not copied.
    return std::move(gen.m_impl->scene);
}

}  // namespace towns
