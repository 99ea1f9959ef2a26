#pragma once
#include "engine/physics/Collider.h"

namespace eng {

/// A sphere of `Radius` (local units, scaled by the largest axis of the transform's scale).
class SphereCollider : public Collider {
public:
    float Radius() const { return m_radius; }
    void SetRadius(float radius);
    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center);

    void MakeShape(Vector3 worldScale, ShapeDef& shape, Vector3& center,
                   std::vector<Vector3>& scratch) const override;
    void Reflect(FieldVisitor& v) override;

private:
    float m_radius = 0.5f;
    Vector3 m_center;
};

}  // namespace eng
