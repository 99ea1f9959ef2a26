#pragma once
// Six planes of a view volume, for culling world-space boxes.
#include "engine/base/Bounds.h"
#include "engine/base/Matrix4x4.h"
#include "engine/base/Plane.h"

namespace eng {

struct Frustum {
    Plane planes[6];  ///< left, right, bottom, top, near, far; normals point inside

    /// From a view-projection matrix to GL clip space.
    static Frustum FromMatrix(const Matrix4x4& viewProj);
    /// False only when the box is certainly outside (boxes near corners may pass).
    bool Intersects(const Bounds& b) const {
        for (const Plane& p : planes) {
            float r = b.extents.x * std::fabs(p.normal.x) + b.extents.y * std::fabs(p.normal.y) +
                      b.extents.z * std::fabs(p.normal.z);
            if (p.GetDistanceToPoint(b.center) < -r) return false;
        }
        return true;
    }
};

/// The axis-aligned box around a local box under a transform.
inline Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
    Vector3 c = m.MultiplyPoint3x4(local.center);
    Vector3 e;
    for (int row = 0; row < 3; ++row)
        e[row] = std::fabs(m(row, 0)) * local.extents.x + std::fabs(m(row, 1)) * local.extents.y +
                 std::fabs(m(row, 2)) * local.extents.z;
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

}  // namespace eng
