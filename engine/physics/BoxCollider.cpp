/*
 * Describes a box to the physics code; the setters store local values and then report the change
 * through ShapeChanged.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/content/TypeRegistry.h"

#include <cmath>

namespace eng {

ZD_REGISTER_TYPE(BoxCollider);

void BoxCollider::SetSize(Vector3 size) {
    m_size = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
    ShapeChanged();
}

void BoxCollider::SetCenter(Vector3 center) {
    m_center = center;
    ShapeChanged();
}

void BoxCollider::MakeShape(Vector3 s, ShapeDef& shape, Vector3& center, std::vector<Vector3>&) const {
    shape.type = ShapeType::Box;
    // Absolute again because Reflect can write m_size without SetSize, and scale may be negative:
    // size 2 at scale -3 gives half extent 3.
    shape.halfExtents = {std::fabs(m_size.x * s.x) * 0.5f, std::fabs(m_size.y * s.y) * 0.5f,
                         std::fabs(m_size.z * s.z) * 0.5f};
    center = m_center;
}

void BoxCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    v.Field("m_size", m_size);
    v.Field("m_center", m_center);
}

}  // namespace eng
