#pragma once
#include "engine/physics/Collider.h"

namespace eng {

/// A box of `Size` (local units) centred at `Center`, scaled by the transform.
class BoxCollider : public Collider {
public:
    Vector3 Size() const { return m_size; }
    void SetSize(Vector3 size);
    Vector3 Center() const { return m_center; }
    void SetCenter(Vector3 center);

    void MakeShape(Vector3 worldScale, ShapeDef& shape, Vector3& center,
                   std::vector<Vector3>& scratch) const override;
    void Reflect(FieldVisitor& v) override;

private:
    Vector3 m_size{1, 1, 1};
    Vector3 m_center;
};

}  // namespace eng
