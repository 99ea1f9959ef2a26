#pragma once
// A body moved by the physics world. Colliders on its object and on descendants without a body of
// their own make up its shape. Dynamic bodies write their pose to the transform after each step;
// kinematic ones follow their transform and push dynamic bodies out of the way.
#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"
#include "engine/object/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace eng {

/// Freezes of a body's motion, combined as bits.
enum RigidbodyConstraints : int {
    RIGIDBODY_CONSTRAINTS_NONE = 0,
    FREEZE_POSITION_X = 2,
    FREEZE_POSITION_Y = 4,
    FREEZE_POSITION_Z = 8,
    FREEZE_ROTATION_X = 16,
    FREEZE_ROTATION_Y = 32,
    FREEZE_ROTATION_Z = 64,
    FREEZE_POSITION = 14,
    FREEZE_ROTATION = 112,
    FREEZE_ALL = 126,
};

/// How a dynamic body meets other geometry: checked at the end of each step, or swept along the
/// step so that a fast body stops at a thin wall instead of passing through it.
enum class CollisionDetectionMode : int { Discrete = 0, Continuous = 1 };

class Rigidbody : public Component {
public:
    /// Kilograms (at least 1e-7).
    float Mass() const { return m_mass; }
    void SetMass(float mass);
    bool IsKinematic() const { return m_isKinematic; }
    /// Off: the body becomes dynamic and wakes up; on: it stops and follows its transform.
    void SetIsKinematic(bool kinematic);
    bool UseGravity() const { return m_useGravity; }
    void SetUseGravity(bool use);
    /// Share of the velocity lost per second (0..1).
    float Drag() const { return m_drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag);
    /// Off: the body neither collides nor triggers; queries still find its colliders.
    bool DetectCollisions() const { return m_detectCollisions; }
    void SetDetectCollisions(bool detect);
    CollisionDetectionMode GetCollisionDetectionMode() const {
        return m_continuous ? CollisionDetectionMode::Continuous : CollisionDetectionMode::Discrete;
    }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);
    int Constraints() const { return m_constraints; }
    void SetConstraints(int constraints);
    void SetFreezeRotation(bool freeze);

    Vector3 Velocity() const;
    void SetVelocity(Vector3 velocity);
    /// Radians per second.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 velocity);
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    /// The body's pose in the world (its object's pivot).
    Vector3 Position() const;
    Quaternion Rotation() const;
    /// Kinematic bodies move there during the next step; others are placed there at once.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
    Vector3 WorldCenterOfMass() const;

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(FieldVisitor& v) override;

    /// The body in the physics world, or none while disabled.
    PhysicsBodyId BodyId() const { return m_body; }

private:
    friend class PhysicsSystem;
    Vector3 LinearFactor() const;
    Vector3 AngularFactor() const;

    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    bool m_useGravity = true;
    bool m_isKinematic = false;
    bool m_detectCollisions = true;
    bool m_continuous = false;
    int m_constraints = RIGIDBODY_CONSTRAINTS_NONE;
    // Motion set before the body joined the world is handed to it when it does.
    Vector3 m_pendingVelocity;
    Vector3 m_pendingAngularVelocity;
    PhysicsBodyId m_body;
    int m_record = -1;
};

}  // namespace eng
