#pragma once
// CPU-side vertex data of a mesh: what the renderer uploads, the slicer cuts and colliders are built
// from. A plain value on the maths types, so physics and slicing use it without the renderer.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Bounds.h"
#include "engine/base/Color.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/base/Vector4.h"

namespace eng {

/// One blend shape: per-vertex offsets at full weight (100).
struct BlendShapeData {
    std::string name;
    std::vector<Vector3> deltaPositions;
    std::vector<Vector3> deltaNormals;  ///< empty, or one per vertex
};

struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;              ///< empty, or one per vertex
    std::vector<Vector2> uvs;                  ///< empty, or one per vertex
    std::vector<Color32> colors;               ///< empty, or one per vertex
    std::vector<std::vector<uint32_t>> submeshes;  ///< triangle lists, one per material slot
    std::vector<BlendShapeData> blendShapes;

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const {
        size_t n = 0;
        for (const auto& s : submeshes) n += s.size() / 3;
        return n;
    }
    Bounds ComputeBounds() const {
        if (positions.empty()) return {};
        Vector3 mn = positions[0], mx = positions[0];
        for (const Vector3& p : positions) {
            mn = Vector3::Min(mn, p);
            mx = Vector3::Max(mx, p);
        }
        return Bounds::FromMinMax(mn, mx);
    }
};

}  // namespace eng
