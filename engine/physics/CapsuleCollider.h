#pragma once
#include "engine/physics/Collider.h"

namespace eng {

/// A capsule along a local axis (`Direction` 0 x, 1 y, 2 z): `Height` end to end, caps included.
class CapsuleCollider : public Collider {
public:
    float Radius() const { return m_radius; }
    void SetRadius(float radius);
    float Height() const { return m_height; }
    void SetHeight(float height);
    int Direction() const { return m_direction; }
    void SetDirection(int axis);
    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center);

    void MakeShape(Vector3 worldScale, ShapeDef& shape, Vector3& center,
                   std::vector<Vector3>& scratch) const override;
    void Reflect(FieldVisitor& v) override;

private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = 1;
    Vector3 m_center;
};

}  // namespace eng
