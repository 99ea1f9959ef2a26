#include "engine/slicing/MeshCut.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {
namespace {

constexpr uint32_t NONE = UINT32_MAX;

/// Which side of the plane a vertex is on, with the tolerance band counting as "on".
enum Side : int8_t { NEG = -1, ON = 0, POS = 1 };

struct Attributes {
    bool normals = false, uvs = false, colors = false;
};

/// Accumulates one output piece; source vertices are copied once, on first use.
class PieceBuilder {
public:
    PieceBuilder(const MeshData& src, const Attributes& attrs, size_t slots)
        : m_src(src), m_attrs(attrs), m_remap(src.positions.size(), NONE) {
        // Sized for a piece that takes most of the source plus a rim, so a cut rarely reallocates.
        const size_t vertices = src.positions.size() + src.positions.size() / 2 + 16;
        m_mesh.positions.reserve(vertices);
        if (attrs.normals) m_mesh.normals.reserve(vertices);
        if (attrs.uvs) m_mesh.uvs.reserve(vertices);
        if (attrs.colors) m_mesh.colors.reserve(vertices);
        m_mesh.submeshes.resize(slots);
        for (size_t i = 0; i < src.submeshes.size(); ++i) m_mesh.submeshes[i].reserve(src.submeshes[i].size() + 12);
    }

    uint32_t Source(uint32_t i) {
        uint32_t& out = m_remap[i];
        if (out == NONE) {
            out = Add(m_src.positions[i], m_attrs.normals ? m_src.normals[i] : Vector3(),
                      m_attrs.uvs ? m_src.uvs[i] : Vector2(), m_attrs.colors ? m_src.colors[i] : Color32());
        }
        return out;
    }
    uint32_t Add(Vector3 p, Vector3 n, Vector2 uv, Color32 c) {
        m_mesh.positions.push_back(p);
        if (m_attrs.normals) m_mesh.normals.push_back(n);
        if (m_attrs.uvs) m_mesh.uvs.push_back(uv);
        if (m_attrs.colors) m_mesh.colors.push_back(c);
        return static_cast<uint32_t>(m_mesh.positions.size() - 1);
    }
    void Triangle(size_t slot, uint32_t a, uint32_t b, uint32_t c) {
        auto& s = m_mesh.submeshes[slot];
        s.push_back(a);
        s.push_back(b);
        s.push_back(c);
    }
    MeshData Take() { return std::move(m_mesh); }

private:
    const MeshData& m_src;
    Attributes m_attrs;
    std::vector<uint32_t> m_remap;
    MeshData m_mesh;
};

/// Cut-edge vertices by edge, open addressing: one allocation per cut instead of one per edge.
template <typename V>
class EdgeTable {
public:
    explicit EdgeTable(size_t expected) { Resize(std::max<size_t>(16, expected * 2)); }
    /// The slot for `key`: `found` tells whether it was there; otherwise the caller fills the value.
    V& Get(uint64_t key, bool& found) {
        if ((m_count + 1) * 2 > m_entries.size()) Resize(m_entries.size() * 2);
        Entry* e = Find(key);
        found = e->key == key;
        if (!found) {
            e->key = key;
            ++m_count;
        }
        return e->value;
    }

private:
    static constexpr uint64_t EMPTY = UINT64_MAX;
    struct Entry {
        uint64_t key = EMPTY;
        V value{};
    };
    Entry* Find(uint64_t key) {
        const size_t mask = m_entries.size() - 1;
        size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (m_entries[i].key != EMPTY && m_entries[i].key != key) i = (i + 1) & mask;
        return &m_entries[i];
    }
    void Resize(size_t minSize) {
        size_t size = 16;
        while (size < minSize) size *= 2;
        std::vector<Entry> old = std::move(m_entries);
        m_entries.assign(size, Entry{});
        for (const Entry& e : old) {
            if (e.key != EMPTY) *Find(e.key) = e;
        }
    }
    std::vector<Entry> m_entries;
    size_t m_count = 0;
};

/// A point of the section polygon with the attributes the caps carry over.
struct SectionPoint {
    Vector3 position;
    Color32 color;
};

Color32 LerpColor(Color32 a, Color32 b, float t) {
    auto ch = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(x + (static_cast<float>(y) - x) * t));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

/// +1 when the source's triangles wind so that Cross(b - a, c - a) points out of the solid (the
/// engine's convention: clockwise seen from outside in this left-handed space), -1 for the reverse.
/// Decided by the signed volume of the closed mesh; for flat or open meshes by the vertex normals.
int WindingSign(const MeshData& mesh, Vector3 centre, float extent) {
    double volume = 0, normalAgreement = 0;
    const bool normals = !mesh.normals.empty();
    for (const auto& sub : mesh.submeshes) {
        for (size_t t = 0; t + 2 < sub.size(); t += 3) {
            Vector3 a = mesh.positions[sub[t]] - centre, b = mesh.positions[sub[t + 1]] - centre,
                    c = mesh.positions[sub[t + 2]] - centre;
            Vector3 cross = Vector3::Cross(b - a, c - a);
            volume += static_cast<double>(Vector3::Dot(a, Vector3::Cross(b, c)));
            if (normals) {
                Vector3 n = mesh.normals[sub[t]] + mesh.normals[sub[t + 1]] + mesh.normals[sub[t + 2]];
                normalAgreement += static_cast<double>(Vector3::Dot(cross, n));
            }
        }
    }
    double significant = 1e-9 * static_cast<double>(extent) * extent * extent;
    if (std::fabs(volume) > significant) return volume > 0 ? 1 : -1;
    if (normalAgreement != 0) return normalAgreement > 0 ? 1 : -1;
    return 1;
}

/// The section polygon: its distinct points in counter-clockwise order about the plane normal, sorted by
/// angle around their centroid. Every point on the boundary stays a corner, collinear ones included,
/// so the cap's edges meet the side triangles' edges without T-junctions. Empty when the section has
/// no area to cap.
std::vector<uint32_t> SectionPolygon(const std::vector<SectionPoint>& pts, Vector3 u, Vector3 w, double weld,
                                     double minArea, Vector3& centroid) {
    struct P {
        double x, y, angle;
        uint32_t index;
    };
    std::vector<P> p;
    p.reserve(pts.size());
    for (uint32_t i = 0; i < pts.size(); ++i) {
        p.push_back({Vector3::Dot(pts[i].position, u), Vector3::Dot(pts[i].position, w), 0.0, i});
    }
    auto near = [weld](const P& a, const P& b) { return std::fabs(a.x - b.x) <= weld && std::fabs(a.y - b.y) <= weld; };
    std::sort(p.begin(), p.end(), [](const P& a, const P& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    p.erase(std::unique(p.begin(), p.end(), near), p.end());
    if (p.size() < 3) return {};
    double cx = 0, cy = 0;
    for (const P& q : p) {
        cx += q.x;
        cy += q.y;
    }
    cx /= static_cast<double>(p.size());
    cy /= static_cast<double>(p.size());
    for (P& q : p) q.angle = std::atan2(q.y - cy, q.x - cx);
    std::sort(p.begin(), p.end(), [](const P& a, const P& b) { return a.angle < b.angle; });
    p.erase(std::unique(p.begin(), p.end(), near), p.end());
    while (p.size() > 1 && near(p.front(), p.back())) p.pop_back();
    if (p.size() < 3) return {};
    double area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const P &a = p[i], &b = p[(i + 1) % p.size()];
        area += a.x * b.y - a.y * b.x;
    }
    if (area * 0.5 <= minArea) return {};
    Vector3 sum;
    std::vector<uint32_t> out;
    out.reserve(p.size());
    for (const P& q : p) {
        out.push_back(q.index);
        sum += pts[q.index].position;
    }
    centroid = sum / static_cast<float>(out.size());
    return out;
}

}  // namespace

std::string ValidateMeshForCut(const MeshData& mesh) {
    const size_t n = mesh.positions.size();
    if (!mesh.normals.empty() && mesh.normals.size() != n) return "normals count differs from positions count";
    if (!mesh.uvs.empty() && mesh.uvs.size() != n) return "uvs count differs from positions count";
    if (!mesh.colors.empty() && mesh.colors.size() != n) return "colors count differs from positions count";
    size_t triangles = 0;
    for (size_t s = 0; s < mesh.submeshes.size(); ++s) {
        const auto& sub = mesh.submeshes[s];
        if (sub.size() % 3 != 0) return "submesh " + std::to_string(s) + " index count is not a multiple of 3";
        for (uint32_t i : sub) {
            if (i >= n) return "submesh " + std::to_string(s) + " index " + std::to_string(i) + " is out of range";
        }
        triangles += sub.size() / 3;
    }
    if (triangles == 0) return "mesh has no triangles";
    for (const Vector3& p : mesh.positions) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return "mesh has a non-finite position";
    }
    return {};
}

MeshCutResult CutConvexMesh(const MeshData& mesh, const Plane& plane, const MeshCutOptions& options) {
    MeshCutResult result;
    if (std::string error = ValidateMeshForCut(mesh); !error.empty()) {
        result.error = std::move(error);
        return result;
    }
    const Vector3 normal = plane.normal;
    const float normalLength = normal.Magnitude();
    if (!std::isfinite(normalLength) || !std::isfinite(plane.distance) || std::fabs(normalLength - 1.0f) > 1e-3f) {
        result.error = "plane normal must be a finite unit vector";
        return result;
    }
    if (options.capSubmesh < -1 || options.capSubmesh > static_cast<int>(mesh.submeshes.size())) {
        result.error = "cap submesh must be -1 (append), an existing slot or the next one";
        return result;
    }

    Vector3 lo = mesh.positions[0], hi = lo;
    for (const Vector3& p : mesh.positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const Vector3 size = hi - lo;
    const float extent = std::max({size.x, size.y, size.z, 1e-6f});
    // Relative to the mesh, so that small pieces of small pieces classify as reliably as big ones.
    const float eps = extent * 1e-5f;

    const size_t n = mesh.positions.size();
    std::vector<float> dist(n);
    std::vector<int8_t> side(n);
    for (size_t i = 0; i < n; ++i) {
        dist[i] = plane.GetDistanceToPoint(mesh.positions[i]);
        side[i] = dist[i] > eps ? POS : (dist[i] < -eps ? NEG : ON);
    }
    bool anyPos = false, anyNeg = false;
    for (const auto& sub : mesh.submeshes) {
        for (uint32_t i : sub) {
            anyPos |= side[i] == POS;
            anyNeg |= side[i] == NEG;
        }
    }
    const int winding = WindingSign(mesh, (lo + hi) * 0.5f, extent);
    if (!anyPos || !anyNeg) {
        if (anyPos) {
            result.outcome = MeshCutOutcome::AllPositive;
        } else if (anyNeg) {
            result.outcome = MeshCutOutcome::AllNegative;
        } else {
            // A flat mesh lying in the plane: it belongs behind the way it faces.
            float facing = 0;
            for (const auto& sub : mesh.submeshes) {
                for (size_t t = 0; t < sub.size(); t += 3) {
                    const Vector3 &a = mesh.positions[sub[t]], &b = mesh.positions[sub[t + 1]],
                                  &c = mesh.positions[sub[t + 2]];
                    facing += Vector3::Dot(Vector3::Cross(b - a, c - a), normal) * winding;
                }
            }
            result.outcome = facing > 0 ? MeshCutOutcome::AllNegative : MeshCutOutcome::AllPositive;
        }
        return result;
    }

    const Attributes attrs{!mesh.normals.empty(), !mesh.uvs.empty(), !mesh.colors.empty()};
    const size_t sourceSlots = mesh.submeshes.size();
    const size_t capSlot = options.capSubmesh < 0 ? sourceSlots : static_cast<size_t>(options.capSubmesh);
    const size_t slots = std::max(sourceSlots, capSlot + 1);
    PieceBuilder pos(mesh, attrs, slots), neg(mesh, attrs, slots);
    std::vector<SectionPoint> section;

    // Vertex on a cut edge, shared by the two triangles on either side of the edge. Always interpolated
    // from the positive end, so that coincident edges of split vertices give bitwise equal points.
    struct CutVertex {
        uint32_t pos, neg;
    };
    EdgeTable<CutVertex> cutEdges(n);
    auto cutEdge = [&](uint32_t a, uint32_t b) -> CutVertex {
        if (side[a] != POS) std::swap(a, b);
        const uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
        bool found;
        CutVertex& entry = cutEdges.Get(key, found);
        if (found) return entry;
        const float t = dist[a] / (dist[a] - dist[b]);
        const Vector3 p = Vector3::LerpUnclamped(mesh.positions[a], mesh.positions[b], t);
        const Vector3 nrm =
            attrs.normals ? Vector3::LerpUnclamped(mesh.normals[a], mesh.normals[b], t).Normalized() : Vector3();
        const Vector2 uv = attrs.uvs ? Vector2::LerpUnclamped(mesh.uvs[a], mesh.uvs[b], t) : Vector2();
        const Color32 col = attrs.colors ? LerpColor(mesh.colors[a], mesh.colors[b], t) : Color32();
        CutVertex v{pos.Add(p, nrm, uv, col), neg.Add(p, nrm, uv, col)};
        section.push_back({p, col});
        entry = v;
        return v;
    };
    std::vector<uint8_t> onPlaneSeen(n, 0);
    auto onPlane = [&](uint32_t i) {
        if (!onPlaneSeen[i]) {
            onPlaneSeen[i] = 1;
            section.push_back({mesh.positions[i], attrs.colors ? mesh.colors[i] : Color32()});
        }
    };
    auto builder = [&](int8_t s) -> PieceBuilder& { return s == POS ? pos : neg; };

    for (size_t slot = 0; slot < sourceSlots; ++slot) {
        const auto& sub = mesh.submeshes[slot];
        for (size_t t = 0; t < sub.size(); t += 3) {
            uint32_t v[3] = {sub[t], sub[t + 1], sub[t + 2]};
            int8_t s[3] = {side[v[0]], side[v[1]], side[v[2]]};
            const bool hasPos = s[0] == POS || s[1] == POS || s[2] == POS;
            const bool hasNeg = s[0] == NEG || s[1] == NEG || s[2] == NEG;
            for (int k = 0; k < 3; ++k) {
                if (s[k] == ON) onPlane(v[k]);
            }
            if (!hasPos || !hasNeg) {
                int8_t target = hasPos ? POS : NEG;
                if (!hasPos && !hasNeg) {
                    // Lies in the plane: it bounds the solid on the side it faces away from.
                    const Vector3 &a = mesh.positions[v[0]], &b = mesh.positions[v[1]], &c = mesh.positions[v[2]];
                    target = Vector3::Dot(Vector3::Cross(b - a, c - a), normal) * winding > 0 ? NEG : POS;
                }
                PieceBuilder& out = builder(target);
                out.Triangle(slot, out.Source(v[0]), out.Source(v[1]), out.Source(v[2]));
                continue;
            }
            // Rotate (keeping the cyclic order, hence the winding) so that v[0] is the odd one out:
            // the vertex on the plane, or the one alone on its side.
            int lead = 0;
            const int zeros = (s[0] == ON) + (s[1] == ON) + (s[2] == ON);
            for (int k = 0; k < 3; ++k) {
                if (zeros == 1 ? s[k] == ON : (s[k] != s[(k + 1) % 3] && s[k] != s[(k + 2) % 3])) lead = k;
            }
            const uint32_t v0 = v[lead], v1 = v[(lead + 1) % 3], v2 = v[(lead + 2) % 3];
            const int8_t s0 = s[lead], s1 = s[(lead + 1) % 3], s2 = s[(lead + 2) % 3];
            v[0] = v0, v[1] = v1, v[2] = v2;
            s[0] = s0, s[1] = s1, s[2] = s2;
            if (zeros == 1) {
                // v0 on the plane, v1 and v2 on opposite sides: split along v0 -> edge (v1, v2).
                CutVertex x = cutEdge(v[1], v[2]);
                PieceBuilder& b1 = builder(s[1]);
                PieceBuilder& b2 = builder(s[2]);
                b1.Triangle(slot, b1.Source(v[0]), b1.Source(v[1]), s[1] == POS ? x.pos : x.neg);
                b2.Triangle(slot, b2.Source(v[0]), s[2] == POS ? x.pos : x.neg, b2.Source(v[2]));
            } else {
                // v0 alone on its side: a triangle there, a quad on the other.
                CutVertex x01 = cutEdge(v[0], v[1]);
                CutVertex x20 = cutEdge(v[2], v[0]);
                PieceBuilder& a = builder(s[0]);
                PieceBuilder& q = builder(s[1]);
                const bool aPos = s[0] == POS;
                const uint32_t a01 = aPos ? x01.pos : x01.neg, a20 = aPos ? x20.pos : x20.neg;
                const uint32_t q01 = aPos ? x01.neg : x01.pos, q20 = aPos ? x20.neg : x20.pos;
                a.Triangle(slot, a.Source(v[0]), a01, a20);
                const uint32_t q1 = q.Source(v[1]), q2 = q.Source(v[2]);
                q.Triangle(slot, q01, q1, q2);
                q.Triangle(slot, q01, q2, q20);
            }
        }
    }

    // The cap: the section polygon fanned from its centroid, once per piece with its own vertices (the
    // rim is a hard crease).
    Vector3 u = std::fabs(normal.x) < 0.9f ? Vector3::right() : Vector3::up();
    u = Vector3::Cross(u, normal).Normalized();
    const Vector3 w = Vector3::Cross(normal, u);  // Cross(u, w) == normal
    Vector3 centroid;
    const std::vector<uint32_t> ring = SectionPolygon(section, u, w, 1e-3 * eps,
                                                      1e-10 * static_cast<double>(extent) * extent, centroid);
    if (!ring.empty()) {
        int r = 0, g = 0, b = 0, a = 0;
        for (uint32_t h : ring) {
            r += section[h].color.r, g += section[h].color.g, b += section[h].color.b, a += section[h].color.a;
        }
        const int count = static_cast<int>(ring.size());
        const Color32 centreColor(static_cast<uint8_t>(r / count), static_cast<uint8_t>(g / count),
                                  static_cast<uint8_t>(b / count), static_cast<uint8_t>(a / count));
        auto planarUv = [&](Vector3 p) {
            return Vector2(Vector3::Dot(p, u) * options.capUvScale, Vector3::Dot(p, w) * options.capUvScale);
        };
        // The ring runs counter-clockwise about +normal (its Cross points along +normal). The negative
        // piece's cap faces +normal, the positive piece's faces -normal.
        for (PieceBuilder* piece : {&neg, &pos}) {
            const bool facesNormal = piece == &neg;
            const Vector3 capNormal = facesNormal ? normal : -normal;
            const uint32_t centre = piece->Add(centroid, capNormal, planarUv(centroid), centreColor);
            const uint32_t firstRim = centre + 1;
            for (uint32_t h : ring) piece->Add(section[h].position, capNormal, planarUv(section[h].position), section[h].color);
            const bool keepOrder = (facesNormal ? 1 : -1) * winding > 0;
            for (uint32_t k = 0; k < ring.size(); ++k) {
                const uint32_t a0 = firstRim + k, a1 = firstRim + (k + 1) % static_cast<uint32_t>(ring.size());
                if (keepOrder) {
                    piece->Triangle(capSlot, centre, a0, a1);
                } else {
                    piece->Triangle(capSlot, centre, a1, a0);
                }
            }
        }
    }

    result.outcome = MeshCutOutcome::Cut;
    result.positive = pos.Take();
    result.negative = neg.Take();
    return result;
}

}  // namespace eng
