/*
 * Builds the vertex and index data of six basic shapes and caches one shared Mesh per shape. Each
 * builder sets up a single submesh, appends vertices through Add and joins them by index; the
 * round shapes sweep a profile around y with Lathe. Corner order is left loose along the way, so
 * each builder ends with OrientToNormals, which needs the finished positions and normals. Create
 * picks a builder at its default detail, and SharedMesh runs it on first use.
 */
#include "engine/render/Primitives.h"

#include <array>
#include <cmath>
#include <memory>

#include "engine/base/Mathf.h"
#include "engine/render/Mesh.h"

namespace eng::Primitives {
namespace {

// Flips any triangle whose winding disagrees with its vertex normals, so every builder below can
// emit quads without caring about order.
void OrientToNormals(MeshData& m) {
    for (auto& tris : m.submeshes)
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const Vector3& a = m.positions[tris[i]];
            Vector3 face = Vector3::Cross(m.positions[tris[i + 1]] - a, m.positions[tris[i + 2]] - a);
            // The sum is not normalised because only the sign of the dot product below matters.
            // Where a ring shrinks to a pole, triangles have no area and may land in either order,
            // which does not show.
            Vector3 n = m.normals[tris[i]] + m.normals[tris[i + 1]] + m.normals[tris[i + 2]];
            if (Vector3::Dot(face, n) < 0.0f) std::swap(tris[i + 1], tris[i + 2]);
        }
}

// Returns the index of the new vertex. The three arrays must grow together, since one index reads
// position, normal and uv alike.
uint32_t Add(MeshData& m, Vector3 p, Vector3 n, Vector2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// The corners must go around the outline, in either direction, because the quad is split along the
// a-c diagonal.
void AddQuad(std::vector<uint32_t>& t, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    t.insert(t.end(), {a, b, c, a, c, d});
}

// A grid of rings around y: ring r at height y(r) and radius rad(r), with normals from nrm(r, angle).
template <typename Ring>
void Lathe(MeshData& m, std::vector<uint32_t>& t, int segments, int rings, Ring ring) {
    // Indices count from here, so a shape may already hold other vertices.
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (int r = 0; r <= rings; ++r) {
        // The last vertex repeats the position of the first with u = 1 instead of 0; sharing one
        // vertex would squeeze the whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            float u = float(s) / float(segments);
            float ang = u * 2.0f * Mathf::PI;
            Vector3 p, n;
            ring(r, ang, p, n);
            Add(m, p, n, Vector2(u, float(r) / float(rings)));
        }
    }
    uint32_t stride = uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // With 24 segments the stride is 25, so from base 0 the cell r = 1, s = 2 joins
            // vertices 27, 28, 53 and 52.
            uint32_t a = base + uint32_t(r) * stride + uint32_t(s);
            AddQuad(t, a, a + 1, a + stride + 1, a + stride);
        }
}

}  // namespace

MeshData Cube() {
    MeshData m;
    m.submeshes.resize(1);
    auto& t = m.submeshes[0];
    const std::array<Vector3, 6> normals = {Vector3(1, 0, 0),  Vector3(-1, 0, 0), Vector3(0, 1, 0),
                                            Vector3(0, -1, 0), Vector3(0, 0, 1),  Vector3(0, 0, -1)};
    for (const Vector3& n : normals) {
        // Two axes spanning the face.
        Vector3 u = std::fabs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        // Needs u perpendicular to n, hence the switch to the x axis for the top and bottom faces;
        // with u parallel to n the product would be zero and the face would collapse.
        Vector3 v = Vector3::Cross(n, u);
        Vector3 c = n * 0.5f;
        uint32_t a = Add(m, c - u * 0.5f - v * 0.5f, n, {0, 0});
        uint32_t b = Add(m, c + u * 0.5f - v * 0.5f, n, {1, 0});
        uint32_t d = Add(m, c + u * 0.5f + v * 0.5f, n, {1, 1});
        uint32_t e = Add(m, c - u * 0.5f + v * 0.5f, n, {0, 1});
        AddQuad(t, a, b, d, e);
    }
    OrientToNormals(m);
    return m;
}

MeshData Sphere(int lon, int lat) {
    // Fewer than three segments or two bands would enclose no volume, so smaller requests are
    // raised.
    lon = std::max(lon, 3);
    lat = std::max(lat, 2);
    MeshData m;
    m.submeshes.resize(1);
    Lathe(m, m.submeshes[0], lon, lat, [&](int r, float ang, Vector3& p, Vector3& n) {
        float phi = Mathf::PI * float(r) / float(lat);  // 0 at the bottom pole
        n = Vector3(std::sin(phi) * std::cos(ang), -std::cos(phi), std::sin(phi) * std::sin(ang));
        p = n * 0.5f;
    });
    OrientToNormals(m);
    return m;
}

MeshData Capsule(int segments, int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    MeshData m;
    m.submeshes.resize(1);
    // Counts bands, so Lathe calls back with r from 0 to this value inclusive.
    const int rings = capRings * 2 + 1;  // bottom cap, the straight part, top cap
    Lathe(m, m.submeshes[0], segments, rings, [&](int r, float ang, Vector3& p, Vector3& n) {
        float phi;
        float yOff;
        if (r <= capRings) {
            phi = 0.5f * Mathf::PI * float(r) / float(capRings);
            yOff = -0.5f;
        } else {
            // The equator is emitted twice, once per cap. With 8 cap rings, r = 8 gives 90 degrees
            // at y = -0.5 and r = 9 gives 90 degrees at y = 0.5, so the band between them is the
            // straight wall; r = 17 reaches 180 degrees, the tip at y = 1.
            phi = 0.5f * Mathf::PI + 0.5f * Mathf::PI * float(r - capRings - 1) / float(capRings);
            yOff = 0.5f;
        }
        n = Vector3(std::sin(phi) * std::cos(ang), -std::cos(phi), std::sin(phi) * std::sin(ang));
        p = n * 0.5f + Vector3(0, yOff, 0);
    });
    OrientToNormals(m);
    return m;
}

MeshData Cylinder(int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    m.submeshes.resize(1);
    auto& t = m.submeshes[0];
    Lathe(m, t, segments, 1, [&](int r, float ang, Vector3& p, Vector3& n) {
        n = Vector3(std::cos(ang), 0, std::sin(ang));
        p = Vector3(n.x * 0.5f, r == 0 ? -1.0f : 1.0f, n.z * 0.5f);
    });
    // Caps get their own rim vertices because their normals point along y, while the wall's point
    // outwards; sharing them would round off the edge.
    for (float y : {-1.0f, 1.0f}) {
        Vector3 n(0, y, 0);
        uint32_t c = Add(m, Vector3(0, y, 0), n, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(m.positions.size());
        for (int s = 0; s <= segments; ++s) {
            float ang = float(s) / float(segments) * 2.0f * Mathf::PI;
            Add(m, Vector3(std::cos(ang) * 0.5f, y, std::sin(ang) * 0.5f), n,
                {0.5f + std::cos(ang) * 0.5f, 0.5f + std::sin(ang) * 0.5f});
        }
        // A fan around the centre vertex, in the same order for both caps; OrientToNormals turns
        // the one that comes out facing inwards.
        for (int s = 0; s < segments; ++s) t.insert(t.end(), {c, first + uint32_t(s), first + uint32_t(s) + 1});
    }
    OrientToNormals(m);
    return m;
}

MeshData Plane(int cells) {
    cells = std::max(cells, 1);
    MeshData m;
    m.submeshes.resize(1);
    auto& t = m.submeshes[0];
    // One more vertex than cells along each side: 10 cells give 11 x 11 = 121 vertices.
    const uint32_t stride = uint32_t(cells + 1);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            float u = float(x) / float(cells), v = float(z) / float(cells);
            Add(m, Vector3((u - 0.5f) * 10.0f, 0, (v - 0.5f) * 10.0f), Vector3(0, 1, 0), {u, v});
        }
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            uint32_t a = uint32_t(z) * stride + uint32_t(x);
            AddQuad(t, a, a + 1, a + stride + 1, a + stride);
        }
    OrientToNormals(m);
    return m;
}

MeshData Quad() {
    MeshData m;
    m.submeshes.resize(1);
    Vector3 n(0, 0, -1);
    uint32_t a = Add(m, {-0.5f, -0.5f, 0}, n, {0, 0});
    uint32_t b = Add(m, {0.5f, -0.5f, 0}, n, {1, 0});
    uint32_t c = Add(m, {0.5f, 0.5f, 0}, n, {1, 1});
    uint32_t d = Add(m, {-0.5f, 0.5f, 0}, n, {0, 1});
    AddQuad(m.submeshes[0], a, b, c, d);
    OrientToNormals(m);
    return m;
}

MeshData Create(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube: return Cube();
        case PrimitiveType::Sphere: return Sphere();
        case PrimitiveType::Capsule: return Capsule();
        case PrimitiveType::Cylinder: return Cylinder();
        case PrimitiveType::Plane: return Plane();
        case PrimitiveType::Quad: return Quad();
    }
    // Reached only by a value outside the enum.
    return Cube();
}

Mesh* SharedMesh(PrimitiveType type) {
    static const char* const NAMES[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
    static std::array<Mesh*, 6> meshes{};
    // A reference, so the assignment below fills the cache slot. Slots and NAMES follow the enum's
    // order; a new enumerator needs room in both.
    Mesh*& m = meshes[static_cast<size_t>(type)];
    if (!m) m = new Mesh(Create(type), NAMES[static_cast<size_t>(type)]);
    return m;
}

}  // namespace eng::Primitives
