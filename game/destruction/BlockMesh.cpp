/*
 * Replaces the mesh of a cut piece with one made for drawing. FinishBlockPiece reads the piece's
 * mesh, materials and scale, picks the slot for cut faces and passes them to BlockPieceMesh. That
 * rebuilds the mesh as six quads when IsBox accepts it, and otherwise copies it and recomputes UVs
 * and colours. Both paths find cut faces by comparing coordinates with the cube's box in mesh
 * units, while tones and UVs are worked out in metres.
 */
#include "game/destruction/BlockMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slicing/Slicer.h"

namespace {

constexpr float BLOCK_TONE_SPREAD = 0.1f;  // blocks range from 0.9 to 1.0 of the material's colour
constexpr float INSIDE_TONE = 0.82f;       // a face that was inside the wall, broken open

// Ties go to the earlier axis: (0.5, 0.5, 0) gives 0 and (0, 0.5, 0.5) gives 1.
int DominantAxis(eng::Vector3 n) {
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    return ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
}

float Axis(eng::Vector3 v, int a) { return a == 0 ? v.x : (a == 1 ? v.y : v.z); }

eng::Vector3 Mul(eng::Vector3 a, eng::Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// A tone per block from where it sits in the cube, the same on every run.
float BlockTone(eng::Vector3 centreMetres) {
    uint32_t h = 2166136261u;
    for (float c : {centreMetres.x, centreMetres.y, centreMetres.z}) {
        // Hashes quarter-metre cells, so 0.30 and 0.49 both give 1 while 0.50 gives 2. The signed
        // cast comes first because converting a negative float straight to unsigned is undefined.
        h ^= static_cast<uint32_t>(static_cast<int32_t>(std::floor(c * 4.0f)));
        h *= 16777619u;
    }
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The low 16 bits set the tone: 0 gives 1.0 and 65535 gives 0.9.
    return 1.0f - BLOCK_TONE_SPREAD * static_cast<float>(h & 0xffffu) / 65535.0f;
}

eng::Color32 Tone(float t) {
    // Adding 0.5 rounds to nearest: 0.82 becomes 209.6 and is stored as 209.
    const auto c = static_cast<uint8_t>(std::clamp(t, 0.0f, 1.0f) * 255.0f + 0.5f);
    return {c, c, c, 255};
}

// True when every corner lies on the box round them and every face is square to an axis.
bool IsBox(const eng::MeshData& mesh, const eng::Bounds& b, float eps) {
    if (mesh.normals.size() != mesh.positions.size()) return false;
    const eng::Vector3 mn = b.Min(), mx = b.Max();
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const eng::Vector3 n = mesh.normals[i];
        const float len = n.Magnitude();
        // A normal may lean about 2.5 degrees off its axis; one without length has no direction to
        // test, so the mesh is refused.
        if (len < 1e-6f || std::fabs(Axis(n, DominantAxis(n))) < 0.999f * len) return false;
        const eng::Vector3 p = mesh.positions[i];
        bool onFace = false;
        for (int a = 0; a < 3; ++a)
            onFace = onFace || std::fabs(Axis(p, a) - Axis(mn, a)) <= eps || std::fabs(Axis(p, a) - Axis(mx, a)) <= eps;
        if (!onFace) return false;
    }
    return true;
}

// +1 when the mesh's triangles turn counter-clockwise about their normals, -1 when clockwise.
float Winding(const eng::MeshData& mesh) {
    double sum = 0;
    for (const auto& tris : mesh.submeshes)
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const uint32_t ia = tris[i], ib = tris[i + 1], ic = tris[i + 2];
            if (ia >= mesh.positions.size() || ib >= mesh.positions.size() || ic >= mesh.positions.size()) continue;
            const eng::Vector3 a = mesh.positions[ia], b = mesh.positions[ib], c = mesh.positions[ic];
            const eng::Vector3 n = ia < mesh.normals.size() ? mesh.normals[ia] : eng::Vector3();
            // Each term grows with the triangle's area, so slivers from the cutting hardly sway
            // the sign. A sum of exactly zero counts as counter-clockwise.
            sum += double(eng::Vector3::Dot(eng::Vector3::Cross(b - a, c - a), n));
        }
    return sum < 0 ? -1.0f : 1.0f;
}

}  // namespace

eng::Vector2 BlockFaceUv(eng::Vector3 metres, int axis) {
    switch (axis) {
        case 0: return {metres.z, metres.y};
        case 2: return {metres.x, metres.y};
        default: return {metres.x, metres.z};
    }
}

eng::MeshData BlockPieceMesh(const eng::MeshData& mesh, eng::Vector3 cubeMin, eng::Vector3 cubeMax, eng::Vector3 scale,
                             int capSlot) {
    const eng::Bounds bounds = mesh.ComputeBounds();
    const float extent = std::max((cubeMax - cubeMin).Magnitude(), 1e-6f);
    // The tolerance follows the cube's size: a unit cube, with a diagonal of 1.732, allows about
    // 0.00017. The lower limit on the extent keeps it above zero for a cube without size.
    const float eps = extent * 1e-4f;
    // Absolute values keep metres positive for a mirrored piece, whose scale is negative on some
    // axis.
    const eng::Vector3 toMetres(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
    const float tone = BlockTone(Mul(bounds.center - cubeMin, toMetres));
    // A face on the cube's own box was outside; any other was made by a cut.
    auto outside = [&](float coordinate, int axis) {
        return std::fabs(coordinate - Axis(cubeMin, axis)) <= eps || std::fabs(coordinate - Axis(cubeMax, axis)) <= eps;
    };
    // A cap slot of 1 makes two submeshes even if no face turns out to be cut, so submesh numbers
    // still match the material slots.
    const size_t slots = capSlot >= 0 ? static_cast<size_t>(capSlot) + 1 : 1;

    eng::MeshData out;
    if (IsBox(mesh, bounds, eps)) {
        const eng::Vector3 mn = bounds.Min(), mx = bounds.Max();
        out.submeshes.assign(slots, {});
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side) {
                const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
                const float at = side ? Axis(mx, axis) : Axis(mn, axis);
                eng::Vector3 n;
                (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = side ? 1.0f : -1.0f;
                const uint32_t first = static_cast<uint32_t>(out.positions.size());
                // The corners go round the face as (min, min), (max, min), (max, max), (min, max)
                // along a1 and a2, which lets two triangles from the first corner cover it. Faces
                // share no vertices, since normal, UV and colour differ between them.
                for (int k = 0; k < 4; ++k) {
                    eng::Vector3 p;
                    (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = at;
                    (a1 == 0 ? p.x : a1 == 1 ? p.y : p.z) = (k == 1 || k == 2) ? Axis(mx, a1) : Axis(mn, a1);
                    (a2 == 0 ? p.x : a2 == 1 ? p.y : p.z) = k >= 2 ? Axis(mx, a2) : Axis(mn, a2);
                    out.positions.push_back(p);
                    out.normals.push_back(n);
                    out.uvs.push_back(BlockFaceUv(Mul(p - cubeMin, toMetres), axis));
                }
                const bool cut = !outside(at, axis);
                for (int k = 0; k < 4; ++k) out.colors.push_back(Tone(cut ? tone * INSIDE_TONE : tone));
                auto& tris = out.submeshes[cut && capSlot >= 0 ? static_cast<size_t>(capSlot) : 0];
                tris.insert(tris.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
            }
        // Every triangle turns the way the source's do about their normals (the engine's front faces).
        const float winding = Winding(mesh);
        for (auto& tris : out.submeshes)
            for (size_t i = 0; i + 2 < tris.size(); i += 3) {
                const eng::Vector3 a = out.positions[tris[i]], b = out.positions[tris[i + 1]], c = out.positions[tris[i + 2]];
                // As a1 and a2 follow axis in cyclic order, both faces of an axis start out
                // counter-clockwise about its positive direction. The low side is therefore
                // swapped when winding is 1, and the high side when it is -1.
                if (eng::Vector3::Dot(eng::Vector3::Cross(b - a, c - a), out.normals[tris[i]]) * winding < 0.0f)
                    std::swap(tris[i + 1], tris[i + 2]);
            }
        return out;
    }

    out = mesh;
    out.blendShapes.clear();
    // The source may have fewer UVs than positions; the loop below writes one for each vertex.
    out.uvs.resize(out.positions.size());
    out.colors.assign(out.positions.size(), Tone(tone));
    for (size_t i = 0; i < out.positions.size(); ++i) {
        const eng::Vector3 n = i < out.normals.size() ? out.normals[i] : eng::Vector3(0, 1, 0);
        const int axis = DominantAxis(n);
        out.uvs[i] = BlockFaceUv(Mul(out.positions[i] - cubeMin, toMetres), axis);
        // Judged per vertex, by its coordinate along its own normal's main axis, because a slanted
        // face has no single plane to compare with the box.
        if (!outside(Axis(out.positions[i], axis), axis)) out.colors[i] = Tone(tone * INSIDE_TONE);
    }
    // With no slot for cut faces, their triangles join submesh 0 and are drawn with the first
    // material.
    if (capSlot < 0 && out.submeshes.size() > 1) {
        for (size_t s = 1; s < out.submeshes.size(); ++s)
            out.submeshes[0].insert(out.submeshes[0].end(), out.submeshes[s].begin(), out.submeshes[s].end());
        out.submeshes.resize(1);
    }
    return out;
}

void FinishBlockPiece(eng::GameObject& piece, eng::Vector3 cubeMin, eng::Vector3 cubeMax) {
    auto* filter = piece.GetComponent<eng::MeshFilter>();
    const eng::Mesh* mesh = filter ? filter->SharedMesh() : nullptr;
    // An empty mesh must stop here: it has no corner to fail IsBox and would pass as a box.
    if (!mesh || mesh->Data().positions.empty()) return;
    // The cut faces keep a slot of their own only when they have a material of their own.
    int capSlot = -1;
    if (auto* slicer = piece.GetComponent<eng::Slicer>())
        if (auto* renderer = piece.GetComponent<eng::MeshRenderer>()) {
            const int slot = slicer->CapSubmesh();
            // Materials {A, A} leave capSlot at -1 and merge the cut faces into slot 0; {A, B}
            // keep slot 1.
            if (slot > 0 && slot < renderer->MaterialCount() && renderer->SharedMaterial(slot) != renderer->SharedMaterial(0))
                capSlot = slot;
        }
    const eng::Vector3 scale = piece.GetTransform()->LocalScale();
    // Built in full before SetMesh, since data and name are still read from the mesh being
    // replaced.
    auto drawn = std::make_unique<eng::Mesh>(BlockPieceMesh(mesh->Data(), cubeMin, cubeMax, scale, capSlot), mesh->Name());
    filter->SetMesh(std::move(drawn));
}
