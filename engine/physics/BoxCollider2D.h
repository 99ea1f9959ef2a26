#pragma once
#include "engine/physics/Collider2D.h"

namespace eng {

/// A rectangle of `Size` (local units) in the x-y plane, scaled and turned with the transform.
class BoxCollider2D : public Collider2D {
public:
    Vector2 Size() const { return m_size; }
    void SetSize(Vector2 size) { m_size = size; }
    WorldShape GetWorldShape() const override;
    void Reflect(FieldVisitor& v) override;

private:
    Vector2 m_size{1, 1};
};

}  // namespace eng
