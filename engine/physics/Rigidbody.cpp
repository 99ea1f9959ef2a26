/*
 * Passes a body's settings, motion and pose on to the physics world, and works from stored fields
 * or the transform while there is no body. WorldFor picks between the two for the setters, queries
 * and moves. Property setters store the value first, so it survives without a body; velocities go
 * to one place only, the world or the pending fields. OnEnable and OnDisable hand the component to
 * PhysicsSystem and take it back.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/content/TypeRegistry.h"

#include <algorithm>

#include "engine/object/Transform.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {

ZD_REGISTER_TYPE(Rigidbody);

namespace {
// Null when the system does not exist or the id is empty, so callers test the result before using
// the body.
PhysicsWorld* WorldFor(PhysicsBodyId id) {
    PhysicsSystem* s = PhysicsSystem::Get();
    return s && id ? &s->World() : nullptr;
}
}  // namespace

void Rigidbody::SetMass(float mass) {
    // The floor keeps a zero or negative mass from reaching the world: SetMass(0) stores 1e-7.
    m_mass = std::max(mass, 1e-7f);
    if (PhysicsWorld* w = WorldFor(m_body)) w->SetMass(m_body, m_mass);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    // Setting the same value again returns here, so the world is not asked to change the body
    // type.
    if (m_isKinematic == kinematic) return;
    m_isKinematic = kinematic;
    if (PhysicsWorld* w = WorldFor(m_body))
        w->SetType(m_body, kinematic ? BodyType::Kinematic : BodyType::Dynamic);
}

void Rigidbody::SetUseGravity(bool use) {
    m_useGravity = use;
    if (PhysicsWorld* w = WorldFor(m_body)) w->SetUseGravity(m_body, use);
}

void Rigidbody::SetDrag(float drag) {
    m_drag = std::clamp(drag, 0.0f, 1.0f);
    // SetDamping takes both values at once, so the unchanged angular drag is sent along with the
    // new linear one.
    if (PhysicsWorld* w = WorldFor(m_body)) w->SetDamping(m_body, m_drag, m_angularDrag);
}

void Rigidbody::SetAngularDrag(float drag) {
    m_angularDrag = std::clamp(drag, 0.0f, 1.0f);
    if (PhysicsWorld* w = WorldFor(m_body)) w->SetDamping(m_body, m_drag, m_angularDrag);
}

void Rigidbody::SetDetectCollisions(bool detect) {
    m_detectCollisions = detect;
    if (PhysicsWorld* w = WorldFor(m_body)) w->SetDetectCollisions(m_body, detect);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    m_continuous = mode == CollisionDetectionMode::Continuous;
    if (PhysicsWorld* w = WorldFor(m_body)) w->SetContinuous(m_body, m_continuous);
}

// One multiplier per axis, 0 for frozen and 1 for free: constraints 10 (2 + 8) give (0, 1, 0).
Vector3 Rigidbody::LinearFactor() const {
    return {m_constraints & FREEZE_POSITION_X ? 0.0f : 1.0f, m_constraints & FREEZE_POSITION_Y ? 0.0f : 1.0f,
            m_constraints & FREEZE_POSITION_Z ? 0.0f : 1.0f};
}

Vector3 Rigidbody::AngularFactor() const {
    return {m_constraints & FREEZE_ROTATION_X ? 0.0f : 1.0f, m_constraints & FREEZE_ROTATION_Y ? 0.0f : 1.0f,
            m_constraints & FREEZE_ROTATION_Z ? 0.0f : 1.0f};
}

void Rigidbody::SetConstraints(int constraints) {
    // Bits outside the six axis flags are dropped: 127 becomes 126.
    m_constraints = constraints & FREEZE_ALL;
    if (PhysicsWorld* w = WorldFor(m_body)) w->SetFactors(m_body, LinearFactor(), AngularFactor());
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    // Position freezes are kept either way: from 14, true gives 126, and false then gives 14
    // again.
    SetConstraints(freeze ? (m_constraints | FREEZE_ROTATION) : (m_constraints & ~FREEZE_ROTATION));
}

Vector3 Rigidbody::Velocity() const {
    PhysicsWorld* w = WorldFor(m_body);
    return w ? w->Velocity(m_body) : m_pendingVelocity;
}

// With a live body the pending velocity stays as it was; it is written only when there is no body
// to take the value.
void Rigidbody::SetVelocity(Vector3 v) {
    if (PhysicsWorld* w = WorldFor(m_body))
        w->SetVelocity(m_body, v);
    else
        m_pendingVelocity = v;
}

Vector3 Rigidbody::AngularVelocity() const {
    PhysicsWorld* w = WorldFor(m_body);
    return w ? w->AngularVelocity(m_body) : m_pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 v) {
    if (PhysicsWorld* w = WorldFor(m_body))
        w->SetAngularVelocity(m_body, v);
    else
        m_pendingAngularVelocity = v;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // Without a body the force is dropped, not stored for later as a velocity would be.
    if (PhysicsWorld* w = WorldFor(m_body)) w->AddForce(m_body, force, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (PhysicsWorld* w = WorldFor(m_body)) w->AddForceAtPosition(m_body, force, worldPoint, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (PhysicsWorld* w = WorldFor(m_body)) w->AddTorque(m_body, torque, mode);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    PhysicsWorld* w = WorldFor(m_body);
    // Zero without a body, even if a pending velocity has been set.
    return w ? w->PointVelocity(m_body, worldPoint) : Vector3();
}

Vector3 Rigidbody::Position() const {
    PhysicsWorld* w = WorldFor(m_body);
    return w ? w->Position(m_body) : GetTransform()->Position();
}

Quaternion Rigidbody::Rotation() const {
    PhysicsWorld* w = WorldFor(m_body);
    return w ? w->Rotation(m_body) : GetTransform()->Rotation();
}

void Rigidbody::MovePosition(Vector3 position) {
    PhysicsWorld* w = WorldFor(m_body);
    if (!w) {
        GetTransform()->SetPosition(position);
        return;
    }
    // The world takes position and rotation together, so the current rotation is read back and
    // passed on unchanged.
    Quaternion rot = w->Rotation(m_body);
    if (m_isKinematic) {
        w->MoveKinematic(m_body, position, rot);
        // Get() cannot be null here, since WorldFor found a world through it.
        PhysicsSystem::Get()->FollowKinematicTarget(this, position, rot);
    } else {
        // Body and transform are both written, so they agree at once.
        w->SetPose(m_body, position, rot);
        GetTransform()->SetPosition(position);
    }
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    PhysicsWorld* w = WorldFor(m_body);
    if (!w) {
        GetTransform()->SetRotation(rotation);
        return;
    }
    Vector3 pos = w->Position(m_body);
    if (m_isKinematic) {
        w->MoveKinematic(m_body, pos, rotation);
        PhysicsSystem::Get()->FollowKinematicTarget(this, pos, rotation);
    } else {
        w->SetPose(m_body, pos, rotation);
        GetTransform()->SetRotation(rotation);
    }
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    PhysicsWorld* w = WorldFor(m_body);
    // Without a body the object's pivot stands in for the centre of mass.
    return w ? w->WorldCenterOfMass(m_body) : GetTransform()->Position();
}

bool Rigidbody::IsSleeping() const {
    PhysicsWorld* w = WorldFor(m_body);
    return w ? w->IsSleeping(m_body) : false;
}

void Rigidbody::Sleep() {
    if (PhysicsWorld* w = WorldFor(m_body)) w->Sleep(m_body);
}

void Rigidbody::WakeUp() {
    if (PhysicsWorld* w = WorldFor(m_body)) w->WakeUp(m_body);
}

void Rigidbody::OnEnable() {
    if (PhysicsSystem* s = PhysicsSystem::Get()) s->Add(this);
}

void Rigidbody::OnDisable() {
    if (PhysicsSystem* s = PhysicsSystem::Get()) s->Remove(this);
}

void Rigidbody::Reflect(FieldVisitor& v) {
    v.Field("m_mass", m_mass);
    v.Field("m_drag", m_drag);
    v.Field("m_angularDrag", m_angularDrag);
    v.Field("m_useGravity", m_useGravity);
    v.Field("m_isKinematic", m_isKinematic);
    v.Field("m_detectCollisions", m_detectCollisions);
    v.Field("m_constraints", m_constraints);
    // The flag passes through the visitor as an integer; whatever nonzero value comes back means
    // continuous.
    int mode = m_continuous ? 1 : 0;
    v.Field("m_collisionDetectionMode", mode);
    m_continuous = mode != 0;
}

}  // namespace eng
