#pragma once
#include "engine/physics/Collider2D.h"

namespace eng {

/// A circle in the x-y plane; the radius scales with the larger of the transform's x and y scale.
class CircleCollider2D : public Collider2D {
public:
    float Radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius < 0 ? 0 : radius; }
    WorldShape GetWorldShape() const override;
    void Reflect(FieldVisitor& v) override;

private:
    float m_radius = 0.5f;
};

}  // namespace eng
