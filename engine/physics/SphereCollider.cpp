/*
 * Supplies a sphere's shape to the collider base; the setters call ShapeChanged after storing, and
 * MakeShape computes from the stored fields.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/content/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace eng {

ZD_REGISTER_TYPE(SphereCollider);

void SphereCollider::SetRadius(float radius) {
    m_radius = std::fabs(radius);
    ShapeChanged();
}

void SphereCollider::SetCenter(Vector3 center) {
    m_center = center;
    ShapeChanged();
}

void SphereCollider::MakeShape(Vector3 s, ShapeDef& shape, Vector3& center, std::vector<Vector3>&) const {
    shape.type = ShapeType::Sphere;
    // Absolute values keep a mirrored axis from shrinking the sphere: radius 0.5 at scale (1, -3,
    // 2) gives 1.5.
    shape.radius = m_radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    center = m_center;
}

void SphereCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    v.Field("m_radius", m_radius);
    v.Field("m_center", m_center);
}

}  // namespace eng
