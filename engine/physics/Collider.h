#pragma once
// Base of the 3D colliders. A collider belongs to the nearest Rigidbody on its object or above it;
// without one it is static geometry. Triggers report overlaps instead of colliding.
#include <vector>

#include "engine/base/Bounds.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsTypes.h"

namespace eng {

class Rigidbody;

class Collider : public Component {
public:
    bool IsTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);
    PhysicMaterial* SharedMaterial() const { return m_material.Get(); }
    void SetSharedMaterial(PhysicMaterial* material);
    /// The body this collider is part of, or null. Transient.
    Rigidbody* AttachedRigidbody() const;
    /// World axis-aligned bounds; empty while the collider is not in the world.
    Bounds GetBounds() const;

    /// The shape in world units for the given world scale, and its centre in the transform's local
    /// coordinates. `scratch` holds mesh points for the call (the shape points into it).
    virtual void MakeShape(Vector3 worldScale, ShapeDef& shape, Vector3& center,
                           std::vector<Vector3>& scratch) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void Reflect(FieldVisitor& v) override;

protected:
    /// Subclasses call this when a field that shapes the collider changes.
    void ShapeChanged();

private:
    friend class PhysicsSystem;
    int m_record = -1;
    bool m_isTrigger = false;
    Ref<PhysicMaterial> m_material;
};

}  // namespace eng
