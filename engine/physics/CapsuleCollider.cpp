/*
 * Turns a local radius, height and axis into a scaled capsule, keeping its height at least the
 * diameter. The setters report each accepted change through ShapeChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/content/TypeRegistry.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {

ZD_REGISTER_TYPE(CapsuleCollider);

void CapsuleCollider::SetRadius(float radius) {
    m_radius = std::fabs(radius);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    m_height = std::fabs(height);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Error("CapsuleCollider: direction " + std::to_string(axis) + " is not 0 (x), 1 (y) or 2 (z)",
                   LogName(this));
        return;
    }
    m_direction = axis;
    ShapeChanged();
}

void CapsuleCollider::SetCenter(Vector3 center) {
    m_center = center;
    ShapeChanged();
}

void CapsuleCollider::MakeShape(Vector3 s, ShapeDef& shape, Vector3& center, std::vector<Vector3>&) const {
    // Reflect can load a direction that SetDirection would refuse; such a value falls back to y
    // and keeps the index into the scale valid.
    int axis = m_direction < 0 || m_direction > 2 ? 1 : m_direction;
    float a = std::fabs(s[axis]);
    float r = 0;
    for (int k = 0; k < 3; ++k)
        if (k != axis) r = std::max(r, std::fabs(s[k]));
    shape.type = ShapeType::Capsule;
    shape.axis = axis;
    shape.radius = m_radius * r;
    // With radius 0.5, height 2 along y and scale (3, 1, 1), the radius becomes 1.5 and the height
    // max(2, 3) = 3: just the two caps, a sphere.
    shape.height = std::max(m_height * a, 2 * shape.radius);
    center = m_center;
}

void CapsuleCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    v.Field("m_radius", m_radius);
    v.Field("m_height", m_height);
    v.Field("m_direction", m_direction);
    v.Field("m_center", m_center);
}

}  // namespace eng
