#pragma once
// Meshes and measurements shared by the slicing tests and benchmarks.
#include <cmath>
#include <map>
#include <tuple>

#include "engine/base/MeshData.h"

namespace zdtest {

/// An axis-aligned box with a hard edge at every corner (24 vertices), outward normals, per-face UVs,
/// colours by height (black at min y, white at max y), triangles wound the engine's way.
inline eng::MeshData MakeBox(eng::Vector3 min = {-0.5f, -0.5f, -0.5f}, eng::Vector3 max = {0.5f, 0.5f, 0.5f}) {
    using eng::Vector3;
    eng::MeshData m;
    m.submeshes.resize(1);
    const Vector3 c = (min + max) * 0.5f, h = (max - min) * 0.5f;
    const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const Vector3 n = axes[axis] * sign;
            const Vector3 u = axes[(axis + 1) % 3] * sign, v = Vector3::Cross(n, u);  // Cross(u, v) == n
            const auto base = static_cast<uint32_t>(m.positions.size());
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& k : corners) {
                const Vector3 local = n + u * k[0] + v * k[1];  // a corner of the unit cube [-1, 1]^3
                const Vector3 p = c + Vector3::Scale(local, h);
                m.positions.push_back(p);
                m.normals.push_back(n);
                m.uvs.push_back({(k[0] + 1) * 0.5f, (k[1] + 1) * 0.5f});
                const auto grey = static_cast<uint8_t>(local.y > 0 ? 255 : 0);
                m.colors.push_back({grey, grey, grey, 255});
            }
            // Cross(corner1 - corner0, corner2 - corner0) points along n: out of the box.
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.submeshes[0].push_back(base + i);
        }
    }
    return m;
}

/// Signed volume by the divergence theorem: positive for closed meshes wound the engine's way.
inline double Volume(const eng::MeshData& m) {
    double v = 0;
    for (const auto& sub : m.submeshes) {
        for (size_t t = 0; t + 2 < sub.size(); t += 3) {
            const eng::Vector3 &a = m.positions[sub[t]], &b = m.positions[sub[t + 1]], &c = m.positions[sub[t + 2]];
            v += static_cast<double>(eng::Vector3::Dot(a, eng::Vector3::Cross(b, c)));
        }
    }
    return v / 6.0;
}

/// True when every directed edge, with vertices welded by position, meets exactly one edge running the
/// other way: the surface is closed, consistently wound and free of T-junctions.
inline bool IsClosedAndConsistent(const eng::MeshData& m) {
    using Key = std::tuple<float, float, float>;
    std::map<Key, int> ids;
    auto id = [&](uint32_t i) {
        const eng::Vector3& p = m.positions[i];
        return ids.emplace(Key{p.x, p.y, p.z}, static_cast<int>(ids.size())).first->second;
    };
    std::map<std::pair<int, int>, int> edges;
    for (const auto& sub : m.submeshes) {
        for (size_t t = 0; t + 2 < sub.size(); t += 3) {
            const int v[3] = {id(sub[t]), id(sub[t + 1]), id(sub[t + 2])};
            for (int k = 0; k < 3; ++k) ++edges[{v[k], v[(k + 1) % 3]}];
        }
    }
    if (edges.empty()) return false;
    for (const auto& [e, count] : edges) {
        auto back = edges.find({e.second, e.first});
        if (count != 1 || back == edges.end() || back->second != 1) return false;
    }
    return true;
}

}  // namespace zdtest
