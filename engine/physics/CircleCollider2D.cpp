/*
 * Builds a world-space circle from the transform on each call, so nothing has to be reported when
 * the radius changes.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/content/TypeRegistry.h"

#include <algorithm>
#include <cmath>

#include "engine/object/Transform.h"

namespace eng {

ZD_REGISTER_TYPE(CircleCollider2D);

Collider2D::WorldShape CircleCollider2D::GetWorldShape() const {
    const Transform* t = GetTransform();
    Vector3 s = t->LossyScale();
    WorldShape w;
    w.circle = true;
    w.center = Vector2(t->TransformPoint(Vector3(Offset())));
    // A circle cannot become an ellipse: radius 0.5 at scale (2, -3) gives 1.5, using the larger
    // magnitude.
    w.radius = m_radius * std::max(std::fabs(s.x), std::fabs(s.y));
    return w;
}

void CircleCollider2D::Reflect(FieldVisitor& v) {
    Collider2D::Reflect(v);
    v.Field("m_radius", m_radius);
}

}  // namespace eng
