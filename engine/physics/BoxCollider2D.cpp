/*
 * Builds a world-space rectangle from the transform on each call, so a changed size or pose shows
 * up at the next query without any notification.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/content/TypeRegistry.h"

#include <cmath>

#include "engine/object/Transform.h"

namespace eng {

ZD_REGISTER_TYPE(BoxCollider2D);

Collider2D::WorldShape BoxCollider2D::GetWorldShape() const {
    const Transform* t = GetTransform();
    Vector3 s = t->LossyScale();
    WorldShape w;
    w.center = Vector2(t->TransformPoint(Vector3(Offset())));
    // Mirrored (negative) scales still give positive half sizes.
    w.halfSize = {std::fabs(m_size.x * s.x) * 0.5f, std::fabs(m_size.y * s.y) * 0.5f};
    w.angle = t->EulerAngles().z;
    return w;
}

void BoxCollider2D::Reflect(FieldVisitor& v) {
    Collider2D::Reflect(v);
    v.Field("m_size", m_size);
}

}  // namespace eng
