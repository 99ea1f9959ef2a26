#pragma once
// Plain records of the physics back end: handles, definitions, query results and events.
// Definitions are read during the call that takes them and not kept.
#include <cstdint>
#include <vector>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"

namespace eng {

/// Generational handle of a body in a PhysicsWorld; a zero generation means none.
struct PhysicsBodyId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const PhysicsBodyId& o) const { return index == o.index && generation == o.generation; }
    bool operator!=(const PhysicsBodyId& o) const { return !(*this == o); }
};

/// Generational handle of a collider (one shape on a body); a zero generation means none.
struct PhysicsColliderId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const PhysicsColliderId& o) const {
        return index == o.index && generation == o.generation;
    }
    bool operator!=(const PhysicsColliderId& o) const { return !(*this == o); }
};

enum class BodyType : uint8_t {
    Static,     ///< never moves by itself; follows what it is told
    Kinematic,  ///< moved by its owner; pushes dynamic bodies, is not pushed
    Dynamic,    ///< moved by the solver
};

/// How AddForce reads its vector.
enum class ForceMode : uint8_t {
    Force,           ///< newtons, applied over the next step
    Impulse,         ///< newton-seconds, applied at once
    VelocityChange,  ///< metres per second, at once, whatever the mass
    Acceleration,    ///< metres per second squared, over the next step, whatever the mass
};

enum class ShapeType : uint8_t { Box, Sphere, Capsule, ConvexHull, TriangleMesh, Plane };

/// A shape in its own frame, in world units (scale already applied by the caller).
struct ShapeDef {
    ShapeType type = ShapeType::Box;
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};  ///< box
    float radius = 0.5f;                    ///< sphere, capsule
    float height = 2.0f;                    ///< capsule: end to end, caps included
    int axis = 1;                           ///< capsule: 0 x, 1 y, 2 z
    Vector3 planeNormal{0, 1, 0};           ///< plane through the shape's origin
    /// Hull points or mesh vertices; borrowed for the call only.
    const std::vector<Vector3>* points = nullptr;
    /// Triangle list for TriangleMesh; borrowed for the call only.
    const std::vector<uint32_t>* indices = nullptr;
};

struct ColliderDef {
    ShapeDef shape;
    Vector3 localPosition{};  ///< pose of the shape relative to the body's origin, metres
    Quaternion localRotation{};
    bool isTrigger = false;   ///< reports overlaps, takes no part in contacts
    float friction = 0.6f;    ///< combined with the other side's by multiplication
    float bounciness = 0.0f;  ///< combined with the other side's by multiplication
    int layer = 0;            ///< 0..31; used by queries and, for triggers, by the collision matrix
    uint64_t userData = 0;
};

struct BodyDef {
    BodyType type = BodyType::Static;
    Vector3 position{};  ///< the body's origin (its object's pivot), not its centre of mass
    Quaternion rotation{};
    float mass = 1.0f;
    float linearDamping = 0.0f;    ///< share of the velocity lost per second, 0..1
    float angularDamping = 0.05f;  ///< share of the angular velocity lost per second, 0..1
    bool useGravity = true;
    bool detectCollisions = true;  ///< off: no contacts and no trigger overlaps (queries still see it)
    bool reportContacts = false;   ///< produce contact enter/exit events for this body
    bool reportStays = false;      ///< also a stay event every step a contact or trigger overlap lasts
    /// Swept against solid geometry so that a fast dynamic body does not pass through thin walls.
    bool continuous = false;
    Vector3 linearVelocity{};
    Vector3 angularVelocity{};       ///< radians per second
    Vector3 linearFactor{1, 1, 1};   ///< 0 on an axis freezes motion along it
    Vector3 angularFactor{1, 1, 1};  ///< 0 on an axis freezes rotation about it
    int layer = 0;                   ///< 0..31, for the collision matrix
    uint64_t userData = 0;
};

struct PhysicsRaycastHit {
    PhysicsColliderId collider;
    Vector3 point{};
    Vector3 normal{};
    float distance = 0;
};

/// One point of a contact between colliders a and b of an event.
struct PhysicsContactPoint {
    Vector3 point{};       ///< world position, on b's surface
    Vector3 normal{};      ///< unit, pointing from b towards a
    float separation = 0;  ///< negative when penetrating
};

struct PhysicsContactEvent {
    bool enter = true;   ///< false: the colliders stopped touching, or (with stay) still touch
    bool stay = false;   ///< the contact lasts from an earlier step (enter is false)
    PhysicsColliderId a{}, b{};
    PhysicsBodyId bodyA{}, bodyB{};
    Vector3 relativeVelocity{};  ///< velocity of a minus velocity of b, at the time of the event
    uint32_t firstPoint = 0;     ///< into PhysicsWorld::ContactPoints(); enter and stay events
    uint32_t pointCount = 0;
    /// Total impulse the solver applied on a at the contact in this step (towards a, newton-seconds).
    Vector3 impulse{};
};

/// An overlap change between two colliders of which at least one is a trigger.
struct PhysicsTriggerEvent {
    bool enter = true;
    PhysicsColliderId a{}, b{};
    bool stay = false;  ///< the overlap lasts from an earlier step (enter is false)
};

}  // namespace eng
