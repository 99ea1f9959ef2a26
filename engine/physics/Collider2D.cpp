/*
 * Adds flat colliders to the physics system when enabled and removes them when disabled; without a
 * system both do nothing.
 */
#include "engine/physics/Collider2D.h"

#include "engine/physics/PhysicsSystem.h"

namespace eng {

void Collider2D::OnEnable() {
    if (PhysicsSystem* s = PhysicsSystem::Get()) s->Add(this);
}

void Collider2D::OnDisable() {
    if (PhysicsSystem* s = PhysicsSystem::Get()) s->Remove(this);
}

void Collider2D::Reflect(FieldVisitor& v) {
    v.Field("m_isTrigger", m_isTrigger);
    v.Field("m_offset", m_offset);
}

}  // namespace eng
