#include "engine/render/Frustum.h"

namespace eng {

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    // Rows of the clip matrix combine into the planes (Gribb & Hartmann).
    auto row = [&](int r) { return Vector4(m(r, 0), m(r, 1), m(r, 2), m(r, 3)); };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Vector4 eq[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    Frustum f;
    for (int i = 0; i < 6; ++i) {
        Vector3 n(eq[i].x, eq[i].y, eq[i].z);
        float len = n.Magnitude();
        if (len < 1e-12f) len = 1.0f;
        f.planes[i].normal = n / len;
        f.planes[i].distance = eq[i].w / len;
    }
    return f;
}

}  // namespace eng
