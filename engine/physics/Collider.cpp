/*
 * Forwards a collider's life cycle and changes to the physics system, which holds the matching
 * record. Every call first checks that a system exists; without one, setters just store their
 * values and queries return null or empty bounds.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsSystem.h"

namespace eng {

void Collider::SetIsTrigger(bool trigger) {
    if (m_isTrigger == trigger) return;
    m_isTrigger = trigger;
    ShapeChanged();
}

void Collider::SetSharedMaterial(PhysicMaterial* material) {
    m_material = material;
    if (PhysicsSystem* s = PhysicsSystem::Get()) {
        PhysicsColliderId id = s->IdOf(this);
        // A collider with no id in the world only stores the material. Without a material,
        // friction is 0.6 and bounciness 0.
        if (id)
            s->World().SetColliderMaterial(id, material ? material->DynamicFriction() : 0.6f,
                                           material ? material->Bounciness() : 0.0f);
    }
}

Rigidbody* Collider::AttachedRigidbody() const {
    PhysicsSystem* s = PhysicsSystem::Get();
    return s ? s->AttachedRigidbody(this) : nullptr;
}

Bounds Collider::GetBounds() const {
    PhysicsSystem* s = PhysicsSystem::Get();
    if (!s) return {};
    PhysicsColliderId id = s->IdOf(this);
    return id ? s->World().ColliderBounds(id) : Bounds();
}

void Collider::ShapeChanged() {
    if (PhysicsSystem* s = PhysicsSystem::Get()) s->Refresh(this);
}

void Collider::OnEnable() {
    if (PhysicsSystem* s = PhysicsSystem::Get()) s->Add(this);
}

void Collider::OnDisable() {
    if (PhysicsSystem* s = PhysicsSystem::Get()) s->Remove(this);
}

// A new parent chain can put a different Rigidbody above the collider, so its owner has to be
// looked up again.
void Collider::OnTransformParentChanged() {
    if (PhysicsSystem* s = PhysicsSystem::Get()) s->Rehome(this);
}

void Collider::Reflect(FieldVisitor& v) {
    v.Field("m_isTrigger", m_isTrigger);
    v.Field("m_material", m_material);
}

}  // namespace eng
