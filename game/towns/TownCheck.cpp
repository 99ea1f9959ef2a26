/*
 * Checks a town scene's JSON and lists what is wrong with its layout and what the creature cannot
 * reach on foot. Town indexes the objects by id and resolves their parent chains to world
 * placements; Footprint then flattens buildings, colliders and zones to upright boxes on the
 * ground. Those boxes are tested against the streets, each other and the plaza's surroundings, and
 * then drawn into a WalkMap. The map depends on its order of calls: Block for the obstacles, Fill
 * from the creature's start, then Reaches for the targets.
 */
#include "game/towns/TownCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "game/towns/SceneText.h"

namespace towns {

namespace {

using J = nlohmann::ordered_json;

constexpr double PI = 3.141592653589793;  // the double nearest pi

// A rectangle on the ground with its sides along the x and z axes; the tests expect x0 <= x1 and
// z0 <= z1.
struct Box2 {
    double x0, x1, z0, z1;
    // A positive amount moves all four sides outward, so the width and depth grow by twice that
    // amount.
    Box2 Grown(double by) const { return {x0 - by, x1 + by, z0 - by, z1 + by}; }
    bool Overlaps(const Box2& o) const {
        // The slack lets neighbours share a wall: 0..12 beside 12..24 is no overlap, nor is
        // rounding noise below a millionth.
        constexpr double EPS = 1e-6;
        return x0 < o.x1 - EPS && o.x0 < x1 - EPS && z0 < o.z1 - EPS && o.z0 < z1 - EPS;
    }
    bool Contains(double x, double z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
};

// A transform reduced to what a town uses: a position, a turn about the vertical, a scale.
struct Placement {
    double x = 0, y = 0, z = 0, yaw = 0;  // yaw in degrees
    // The default placement changes nothing, so an object without a parent can be combined with
    // one like any other.
    double sx = 1, sy = 1, sz = 1;
};

// Reads a wrong or missing type as the fallback instead of letting the JSON library throw.
double Number(const J& j, double fallback = 0) {
    return j.is_number() ? j.get<double>() : fallback;
}

// Entries that are missing, or are not numbers, keep the fallback. Callers pass 0 for positions
// and rotations but 1 for scales, since a scale of 0 would collapse the object and its children.
std::array<double, 3> Triple(const J& object, const char* key, double fallback) {
    std::array<double, 3> v{fallback, fallback, fallback};
    if (auto t = object.find("transform"); t != object.end() && t->is_object())
        if (auto f = t->find(key); f != t->end() && f->is_array())
            for (size_t k = 0; k < 3 && k < f->size(); ++k) v[k] = Number((*f)[k], fallback);
    return v;
}

// Turns (x, z) by yaw degrees as the engine turns local axes (local +z to (sin, cos)).
void Turn(double yaw, double& x, double& z) {
    const double a = yaw * (PI / 180.0);
    const double c = std::cos(a), s = std::sin(a);
    // Both results are computed before x and z are overwritten, as each needs the two old values.
    // At yaw 90, (0, 1) becomes (1, 0).
    const double rx = x * c + z * s, rz = -x * s + z * c;
    x = rx;
    z = rz;
}

// The footprint of a w x d rectangle centred at (cx, cz) and turned by yaw: its bounds on the ground.
Box2 Footprint(double cx, double cz, double w, double d, double yaw) {
    double hx = w / 2, hz = d / 2;
    // Two corners are enough, because the other two are their mirror images through the centre. A
    // 12 x 9 rectangle at yaw 90 has half extents 4.5 and 6, so it covers 9 x 12. At slanted
    // angles the box is larger than the rectangle itself.
    double ax = hx, az = hz, bx = hx, bz = -hz;
    Turn(yaw, ax, az);
    Turn(yaw, bx, bz);
    const double ex = std::max(std::fabs(ax), std::fabs(bx)), ez = std::max(std::fabs(az), std::fabs(bz));
    return {cx - ex, cx + ex, cz - ez, cz + ez};
}

// Gives the first component of that type, or null. The pointer leads into the scene's own JSON, so
// it lasts only as long as the scene does and is left unchanged.
const J* ComponentOf(const J& object, const char* type) {
    auto c = object.find("components");
    if (c == object.end() || !c->is_array()) return nullptr;
    for (const J& comp : *c)
        if (comp.is_object() && comp.value("type", std::string()) == type) return &comp;
    return nullptr;
}

const J& FieldsOf(const J* component) {
    // A static empty object gives callers a reference that stays valid when the component is null
    // or has no fields, so they can chain lookups without testing first.
    static const J EMPTY = J::object();
    if (!component) return EMPTY;
    auto f = component->find("fields");
    return f != component->end() && f->is_object() ? *f : EMPTY;
}

struct BuildingFootprint {
    const char* templatePath;
    double width, depth;
};
// The destruction templates' footprints (width along the street, depth away from it).
const BuildingFootprint FOOTPRINTS[] = {{"Prefabs/Destruction/Building_Small", 12.0, 9.0},
                                        {"Prefabs/Destruction/Building_Medium", 12.0, 15.0},
                                        {"Prefabs/Destruction/Building_Large", 24.0, 18.0}};

// Rounds to hundredths for the messages: 3.14159 reads as "3.14" and 12 as "12.0".
std::string Metres(double v) {
    return ShortestNumber(std::round(v * 100.0) / 100.0);
}

// Looks up the scene's objects by id or index and works out their world placements on demand. It
// holds a reference to the objects array, so the scene must outlive it.
class Town {
public:
    explicit Town(const J& scene) : m_objects(scene.at("objects")) {
        for (size_t k = 0; k < m_objects.size(); ++k) {
            const J& o = m_objects[k];
            if (!o.is_object()) continue;
            // An id that is not a string is indexed by its JSON text, and parents are looked up
            // the same way, so a numeric id 7 matches a parent 7. When two objects share an id,
            // the later one wins.
            if (auto id = o.find("id"); id != o.end())
                m_index[id->is_string() ? id->get<std::string>() : id->dump()] = k;
        }
        // Sized once and never resized, so the references World returns stay valid through its
        // recursion and later calls.
        m_world.resize(m_objects.size());
        m_state.assign(m_objects.size(), 0);
    }

    const J& Objects() const { return m_objects; }
    std::optional<size_t> Find(const std::string& id) const {
        auto it = m_index.find(id);
        if (it == m_index.end()) return std::nullopt;
        return it->second;
    }

    // The object's placement in the world, through its parents.
    const Placement& World(size_t k) {
        // States: 0 is not yet computed, 1 is in progress, 2 is done and cached, so a parent
        // shared by many children is worked out once.
        if (m_state[k] == 2) return m_world[k];
        Placement parent;
        const J& o = m_objects[k];
        m_state[k] = 1;  // a parent loop reads as no parent
        if (auto p = o.find("parent"); p != o.end()) {
            auto it = m_index.find(p->is_string() ? p->get<std::string>() : p->dump());
            if (it != m_index.end() && m_state[it->second] != 1) parent = World(it->second);
        }
        const auto pos = Triple(o, "m_localPosition", 0), rot = Triple(o, "m_localRotation", 0),
                   scale = Triple(o, "m_localScale", 1);
        Placement w;
        // The child's offset is scaled, then turned, then moved by its parent. With a parent at x
        // = 10, yaw 90 and scale 2, a child at local z = 3 gives an offset of 6 that turns onto x,
        // so it stands at x = 16.
        double lx = pos[0] * parent.sx, lz = pos[2] * parent.sz;
        Turn(parent.yaw, lx, lz);
        w.x = parent.x + lx;
        w.y = parent.y + pos[1] * parent.sy;
        w.z = parent.z + lz;
        // Only the turn about the vertical is taken from the rotation; the other two angles do not
        // affect a footprint.
        w.yaw = parent.yaw + rot[1];
        w.sx = parent.sx * scale[0];
        w.sy = parent.sy * scale[1];
        w.sz = parent.sz * scale[2];
        m_world[k] = w;
        m_state[k] = 2;
        return m_world[k];
    }

    // True when the object or one of its parents has a body (props give way when knocked).
    bool HasBody(size_t k) const {
        // The limit ends the walk when parents form a loop, which then counts as having no body.
        for (int guard = 0; guard < 64; ++guard) {
            const J& o = m_objects[k];
            if (ComponentOf(o, "Rigidbody")) return true;
            auto p = o.find("parent");
            if (p == o.end()) return false;
            auto it = m_index.find(p->is_string() ? p->get<std::string>() : p->dump());
            if (it == m_index.end()) return false;
            k = it->second;
        }
        return false;
    }

private:
    // Objects are addressed by their index in this array; m_world and m_state run parallel to it.
    const J& m_objects;
    std::map<std::string, size_t> m_index;
    std::vector<Placement> m_world;
    std::vector<uint8_t> m_state;
};

// The ground a creature walks on, in cells: blocked where an obstacle (widened by the creature's
// radius) stands, then filled from the start.
class WalkMap {
public:
    WalkMap(const Box2& area, double cell) : m_area(area), m_cell(cell) {
        // Rounded up so that the cells cover the whole area: 10.2 wide with cells of 0.5 gives 21.
        // At least one cell each way keeps the map from being empty.
        m_nx = std::max(1, static_cast<int>(std::ceil((area.x1 - area.x0) / cell)));
        m_nz = std::max(1, static_cast<int>(std::ceil((area.z1 - area.z0) / cell)));
        m_blocked.assign(static_cast<size_t>(m_nx) * m_nz, 0);
        m_reached.assign(m_blocked.size(), 0);
    }

    // A cell is blocked when its centre lies in b, so b has to be widened by the creature's radius
    // beforehand. Parts of b outside the map are ignored.
    void Block(const Box2& b) {
        int i0, i1, k0, k1;
        if (!Cells(b, i0, i1, k0, k1)) return;
        for (int k = k0; k <= k1; ++k)
            for (int i = i0; i <= i1; ++i)
                if (b.Contains(CentreX(i), CentreZ(k))) m_blocked[Index(i, k)] = 1;
    }

    bool BlockedAt(double x, double z) const {
        int i, k;
        // A point off the map counts as blocked, and Cell's short circuit keeps Index from being
        // used with indices out of range.
        return !Cell(x, z, i, k) || m_blocked[Index(i, k)];
    }

    void Fill(double x, double z) {
        int i, k;
        // Nothing is marked when the start is blocked or off the map, so afterwards Reaches would
        // find no cell.
        if (!Cell(x, z, i, k) || m_blocked[Index(i, k)]) return;
        std::vector<int32_t> queue;
        queue.reserve(m_blocked.size() / 4);
        queue.push_back(static_cast<int32_t>(Index(i, k)));
        m_reached[Index(i, k)] = 1;
        // Breadth first: the vector serves as the queue and head as its front. Indices run row by
        // row, so with 10 cells a row, 23 is cell (3, 2).
        for (size_t head = 0; head < queue.size(); ++head) {
            const int at = queue[head], ci = at % m_nx, ck = at / m_nx;
            // Steps go to the four side neighbours and not diagonally, so the fill cannot slip
            // between two blocked cells that touch at a corner.
            const int next[4][2] = {{ci - 1, ck}, {ci + 1, ck}, {ci, ck - 1}, {ci, ck + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= m_nx || n[1] >= m_nz) continue;
                const size_t j = Index(n[0], n[1]);
                if (m_blocked[j] || m_reached[j]) continue;
                // Marked when queued rather than when visited, so no cell enters the queue twice.
                m_reached[j] = 1;
                queue.push_back(static_cast<int32_t>(j));
            }
        }
    }

    // True when a reached cell's centre lies in b.
    bool Reaches(const Box2& b) const {
        int i0, i1, k0, k1;
        // This reads what Fill marked, so it is false for any box until Fill has run.
        if (!Cells(b, i0, i1, k0, k1)) return false;
        for (int k = k0; k <= k1; ++k)
            for (int i = i0; i <= i1; ++i)
                if (m_reached[Index(i, k)] && b.Contains(CentreX(i), CentreZ(k))) return true;
        return false;
    }

private:
    size_t Index(int i, int k) const { return static_cast<size_t>(k) * m_nx + i; }
    double CentreX(int i) const { return m_area.x0 + (i + 0.5) * m_cell; }
    double CentreZ(int k) const { return m_area.z0 + (k + 0.5) * m_cell; }
    bool Cell(double x, double z, int& i, int& k) const {
        i = static_cast<int>(std::floor((x - m_area.x0) / m_cell));
        k = static_cast<int>(std::floor((z - m_area.z0) / m_cell));
        return i >= 0 && k >= 0 && i < m_nx && k < m_nz;
    }
    // The cells whose centres may lie in b, clamped to the map; false when none.
    bool Cells(const Box2& b, int& i0, int& i1, int& k0, int& k1) const {
        // Cell i has its centre at (i + 0.5) cells, hence the 0.5 taken off. Floor and ceil err
        // outward: for 1.0..2.0 with cells of 0.5 the range is 1 to 4, and the callers' Contains
        // test keeps 2 and 3.
        i0 = std::max(0, static_cast<int>(std::floor((b.x0 - m_area.x0) / m_cell - 0.5)));
        i1 = std::min(m_nx - 1, static_cast<int>(std::ceil((b.x1 - m_area.x0) / m_cell - 0.5)));
        k0 = std::max(0, static_cast<int>(std::floor((b.z0 - m_area.z0) / m_cell - 0.5)));
        k1 = std::min(m_nz - 1, static_cast<int>(std::ceil((b.z1 - m_area.z0) / m_cell - 0.5)));
        return i0 <= i1 && k0 <= k1;
    }

    Box2 m_area;
    double m_cell;
    int m_nx = 0, m_nz = 0;
    std::vector<uint8_t> m_blocked, m_reached;
};

}  // namespace

// Problems carry a JSON pointer to the object at fault, or an empty one when the object is
// missing. A scene without an objects array or a layout gives an empty list, because it is not
// treated as a town.
std::vector<TownProblem> CheckTown(const nlohmann::ordered_json& scene) {
    std::vector<TownProblem> problems;
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) return problems;
    Town town(scene);
    const J& objects = town.Objects();
    auto pointer = [](size_t k) { return "/objects/" + std::to_string(k); };
    auto idOf = [&](size_t k) { return objects[k].value("id", std::string("?")); };

    // The layout: without one the scene is no town.
    const J* layout = nullptr;
    size_t layoutAt = 0;
    for (size_t k = 0; k < objects.size() && !layout; ++k)
        if (objects[k].is_object())
            if (const J* c = ComponentOf(objects[k], "TownLayout")) {
                layout = c;
                layoutAt = k;
            }
    if (!layout) return problems;
    const J& f = FieldsOf(layout);
    // Distance from a street's centre line to where buildings may begin: a road half width of 4
    // and a pavement of 2 keep 6 free on both sides.
    const double paved =
        Number(f.value("m_roadHalfWidth", J(0.0))) + Number(f.value("m_pavementWidth", J(0.0)));
    std::vector<double> streetsX, streetsZ;
    for (const J& v : f.value("m_streetsX", J::array())) streetsX.push_back(Number(v));
    for (const J& v : f.value("m_streetsZ", J::array())) streetsZ.push_back(Number(v));
    const J plazaMin = f.value("m_plazaMin", J::array()), plazaMax = f.value("m_plazaMax", J::array());
    // The checks below need the streets and both corners, so an incomplete layout is the one
    // problem reported.
    if (streetsX.size() < 2 || streetsZ.size() < 2 || plazaMin.size() != 2 || plazaMax.size() != 2) {
        problems.push_back(
            {pointer(layoutAt), "the town's layout needs two streets each way and the plaza's corners"});
        return problems;
    }
    // The corners are stored as (x, z) pairs, while the box takes both x values first.
    const Box2 plaza{Number(plazaMin[0]), Number(plazaMax[0]), Number(plazaMin[1]), Number(plazaMax[1])};

    // Buildings, obstacles and the area they stand in.
    struct Building {
        size_t at;
        Box2 box;
    };
    std::vector<Building> buildings;
    std::vector<Box2> obstacles;
    // Starts inside out so that the first object sets all four bounds. Each object's position
    // widens it, the creature's included, so the start falls within the walk map.
    Box2 area{1e300, -1e300, 1e300, -1e300};
    for (size_t k = 0; k < objects.size(); ++k) {
        const J& o = objects[k];
        if (!o.is_object()) continue;
        const Placement& w = town.World(k);
        area = {std::min(area.x0, w.x), std::max(area.x1, w.x), std::min(area.z0, w.z),
                std::max(area.z1, w.z)};
        if (auto t = o.find("template"); t != o.end() && t->is_string()) {
            const std::string path = t->get<std::string>();
            if (path.rfind("Prefabs/Destruction/Building_", 0) != 0) continue;
            const BuildingFootprint* fp = nullptr;
            for (const auto& candidate : FOOTPRINTS)
                if (path == candidate.templatePath) fp = &candidate;
            // Without a known size the building cannot be placed, so it is reported once and left
            // out of every later check.
            if (!fp) {
                problems.push_back({pointer(k), "a building of unknown footprint (" + path + ")"});
                continue;
            }
            buildings.push_back({k, Footprint(w.x, w.z, fp->width * w.sx, fp->depth * w.sz, w.yaw)});
            // The footprint stands for the whole building, so a collider on the same object is not
            // added as an obstacle too.
            continue;
        }
        // A solid box without a body stands in the creature's way; ground, water and triggers do not.
        const J* collider = ComponentOf(o, "BoxCollider");
        if (!collider) continue;
        const J& cf = FieldsOf(collider);
        const std::string layer = o.value("layer", std::string());
        if (cf.value("m_isTrigger", false) || layer == "Ground" || layer == "Water" || town.HasBody(k))
            continue;
        std::array<double, 3> size{1, 1, 1}, centre{0, 0, 0};
        if (auto s = cf.find("m_size"); s != cf.end() && s->is_array())
            for (size_t i = 0; i < 3 && i < s->size(); ++i) size[i] = Number((*s)[i], 1);
        if (auto c = cf.find("m_center"); c != cf.end() && c->is_array())
            for (size_t i = 0; i < 3 && i < c->size(); ++i) centre[i] = Number((*c)[i]);
        // The box's vertical span in the world. A unit cube centred at 0.5 with a vertical scale
        // of 0.2 on the ground tops out at 0.2, so the creature steps over it.
        const double bottom = w.y + (centre[1] - size[1] / 2) * w.sy,
                     top = w.y + (centre[1] + size[1] / 2) * w.sy;
        if (top < 0.3 || bottom > 2.5) continue;  // a kerb to step over, or overhead
        // The collider's centre is given in the object's own axes, so it is scaled and turned
        // before being added to the position.
        double cx = centre[0] * w.sx, cz = centre[2] * w.sz;
        Turn(w.yaw, cx, cz);
        obstacles.push_back(
            Footprint(w.x + cx, w.z + cz, size[0] * std::fabs(w.sx), size[2] * std::fabs(w.sz), w.yaw));
    }
    // So far only the buildings' origins were counted; their walls may reach further out, and the
    // walk map has to contain them.
    for (const Building& b : buildings)
        area = {std::min(area.x0, b.box.x0), std::max(area.x1, b.box.x1), std::min(area.z0, b.box.z0),
                std::max(area.z1, b.box.z1)};

    // No building on a street or on another.
    for (const Building& b : buildings) {
        // A street at x runs along z without end, so its strip spans practically all z. Walls
        // exactly on the pavement's edge pass, thanks to the slack in Overlaps.
        for (double x : streetsX)
            if (b.box.Overlaps({x - paved, x + paved, -1e300, 1e300}))
                problems.push_back(
                    {pointer(b.at), "building " + idOf(b.at) + " stands on the street at x = " + Metres(x)});
        for (double z : streetsZ)
            if (b.box.Overlaps({-1e300, 1e300, z - paved, z + paved}))
                problems.push_back(
                    {pointer(b.at), "building " + idOf(b.at) + " stands on the street at z = " + Metres(z)});
    }
    // Indices are sorted instead of the buildings, which keeps the later reports in scene order.
    std::vector<size_t> order(buildings.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return buildings[a].box.x0 < buildings[b].box.x0; });
    for (size_t a = 0; a < order.size(); ++a)
        for (size_t b = a + 1; b < order.size(); ++b) {
            const Building& p = buildings[order[a]];
            const Building& q = buildings[order[b]];
            // Sorted by left edge, all that follow begin at least this far right, so none can
            // overlap p. This spares comparing most distant pairs, and a pair is reported once at
            // most.
            if (q.box.x0 >= p.box.x1) break;
            if (p.box.Overlaps(q.box))
                problems.push_back(
                    {pointer(q.at), "building " + idOf(q.at) + " overlaps building " + idOf(p.at)});
        }

    // The shop and the skip in the plaza.
    for (const char* id : {"shop", "skip"}) {
        auto k = town.Find(id);
        if (!k) {
            problems.push_back({"", std::string("the town has no ") + id});
            continue;
        }
        const Placement& w = town.World(*k);
        // The object's origin is tested, not its extent, and the plaza's edge counts as inside.
        if (!plaza.Contains(w.x, w.z))
            problems.push_back({pointer(*k), std::string("the ") + id + " stands outside the plaza, at (" +
                                                 Metres(w.x) + ", " + Metres(w.z) + ")"});
    }

    // On foot from the start: the shop's mat, the skip's zone and every building.
    auto creature = town.Find("creature");
    // Without a creature there is no start point, so the walking checks are skipped and the
    // problems found so far are returned.
    if (!creature) {
        problems.push_back({"", "the town has no creature"});
        return problems;
    }
    // The margin leaves a strip of ground round the outermost buildings; without it their outer
    // sides would lie on the map's edge and could not be walked around.
    WalkMap map(area.Grown(4.0), WALK_CELL);
    // Widening the obstacles by the radius lets the creature be treated as a point from here on.
    for (const Building& b : buildings) map.Block(b.box.Grown(CREATURE_RADIUS));
    for (const Box2& o : obstacles) map.Block(o.Grown(CREATURE_RADIUS));
    const Placement start = town.World(*creature);
    // Returning here avoids a misleading report for each target, since a fill from a blocked cell
    // reaches nothing.
    if (map.BlockedAt(start.x, start.z)) {
        problems.push_back({pointer(*creature), "the creature starts where it cannot stand, at (" +
                                                    Metres(start.x) + ", " + Metres(start.z) + ")"});
        return problems;
    }
    // Has to come after all the Block calls, as cells already marked as reached are not cleared by
    // later ones.
    map.Fill(start.x, start.z);
    // A zone is reached when the creature's body can overlap it; a building when it can touch a wall.
    for (const auto& [id, what] :
         {std::pair<const char*, const char*>{"factoryZone", "the shop's doorway mat"},
          {"skipZone", "the skip's zone"}}) {
        auto k = town.Find(id);
        if (!k) {
            problems.push_back({"", std::string("the town has no ") + what});
            continue;
        }
        const Placement& w = town.World(*k);
        // A zone without a BoxCollider, or with missing sizes, is taken as one unit wide before
        // scaling.
        std::array<double, 3> size{1, 1, 1};
        const J& cf = FieldsOf(ComponentOf(objects[*k], "BoxCollider"));
        if (auto s = cf.find("m_size"); s != cf.end() && s->is_array())
            for (size_t i = 0; i < 3 && i < s->size(); ++i) size[i] = Number((*s)[i], 1);
        const Box2 zone = Footprint(w.x, w.z, size[0] * std::fabs(w.sx), size[2] * std::fabs(w.sz), w.yaw);
        if (!map.Reaches(zone.Grown(CREATURE_RADIUS)))
            problems.push_back({pointer(*k), std::string("the creature cannot walk to ") + what});
    }
    // Cells within the radius of a wall are blocked, so testing that box alone would find nothing.
    // One more cell of width takes in the first free ring: with a radius of 0.5 and cells of 0.25,
    // it looks up to 0.75 from the wall.
    for (const Building& b : buildings)
        if (!map.Reaches(b.box.Grown(CREATURE_RADIUS + WALK_CELL)))
            problems.push_back({pointer(b.at), "the creature cannot walk to building " + idOf(b.at)});
    return problems;
}

}  // namespace towns
