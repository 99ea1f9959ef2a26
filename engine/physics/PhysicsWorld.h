#pragma once
// The physics back end: rigid bodies and their colliders in one world, stepped by its owner.
// Bullet lives behind this interface; the scene side holds only handles.
//
//   PhysicsWorld world;
//   PhysicsBodyId box = world.CreateBody({.type = BodyType::Dynamic, .position = {0, 2, 0}});
//   world.CreateCollider(box, {.shape = {.type = ShapeType::Box}});
//   world.Step(0.02f);
//
// A body's pose is its origin (the object's pivot); colliders sit at poses relative to it. Several
// solid colliders on one body make a compound whose centre of mass is computed from their volumes.
// Kinematic bodies that are not moved cost nothing per step; a moved one wakes and goes back to rest
// once it stops. Events of a step are read after it (transient: valid until the next Step).
// Only pairs with a dynamic body or a trigger on one side exist, so a town of kinematic blocks has
// no pairs among itself. Type, layer and collision changes apply in place; what they end, and the
// bodies destroyed, leave Bullet's pair cache in one pass at the start of the next Step.
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/base/Bounds.h"
#include "engine/physics/PhysicsTypes.h"

namespace eng {

class PhysicsWorld {
public:
    static constexpr int LAYER_COUNT = 32;
    static constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- bodies
    PhysicsBodyId CreateBody(const BodyDef& def);
    /// Destroys the body and its colliders; their pairs end without exit events.
    void DestroyBody(PhysicsBodyId body);
    bool IsValid(PhysicsBodyId body) const;

    BodyType Type(PhysicsBodyId body) const;
    /// Switching to Dynamic wakes the body; to Kinematic or Static stops it.
    void SetType(PhysicsBodyId body, BodyType type);
    /// Teleports: no velocity is derived from the jump.
    void SetPose(PhysicsBodyId body, Vector3 position, Quaternion rotation);
    /// Kinematic bodies: the pose to reach by the end of the next step (velocity is derived from it).
    void MoveKinematic(PhysicsBodyId body, Vector3 position, Quaternion rotation);
    Vector3 Position(PhysicsBodyId body) const;
    Quaternion Rotation(PhysicsBodyId body) const;
    Vector3 WorldCenterOfMass(PhysicsBodyId body) const;

    float Mass(PhysicsBodyId body) const;
    /// Kilograms, above zero.
    void SetMass(PhysicsBodyId body, float mass);
    Vector3 Velocity(PhysicsBodyId body) const;
    void SetVelocity(PhysicsBodyId body, Vector3 velocity);
    /// Radians per second.
    Vector3 AngularVelocity(PhysicsBodyId body) const;
    void SetAngularVelocity(PhysicsBodyId body, Vector3 velocity);
    /// Velocity of the body's material at a world point.
    Vector3 PointVelocity(PhysicsBodyId body, Vector3 worldPoint) const;
    /// Dynamic bodies only (others ignore it); wakes the body.
    void AddForce(PhysicsBodyId body, Vector3 force, ForceMode mode);
    void AddForceAtPosition(PhysicsBodyId body, Vector3 force, Vector3 worldPoint, ForceMode mode);
    void AddTorque(PhysicsBodyId body, Vector3 torque, ForceMode mode);
    void SetDamping(PhysicsBodyId body, float linear, float angular);
    void SetUseGravity(PhysicsBodyId body, bool useGravity);
    void SetDetectCollisions(PhysicsBodyId body, bool detect);
    bool DetectCollisions(PhysicsBodyId body) const;
    /// Per-axis freezes: 0 locks, 1 frees.
    void SetFactors(PhysicsBodyId body, Vector3 linear, Vector3 angular);
    void SetBodyLayer(PhysicsBodyId body, int layer);
    int BodyLayer(PhysicsBodyId body) const;
    /// Contact enter and exit events for the body's colliders; with `stays` also one every step that
    /// a contact or a trigger overlap of the body lasts.
    void SetReportContacts(PhysicsBodyId body, bool report, bool stays = false);
    /// Dynamic bodies: sweep each step's motion so that the body stops at thin walls (convex shapes).
    void SetContinuous(PhysicsBodyId body, bool continuous);
    bool IsSleeping(PhysicsBodyId body) const;
    void Sleep(PhysicsBodyId body);
    void WakeUp(PhysicsBodyId body);
    uint64_t UserData(PhysicsBodyId body) const;

    // ---- colliders
    PhysicsColliderId CreateCollider(PhysicsBodyId body, const ColliderDef& def);
    void DestroyCollider(PhysicsColliderId collider);
    bool IsValid(PhysicsColliderId collider) const;
    PhysicsBodyId ColliderBody(PhysicsColliderId collider) const;
    bool IsTrigger(PhysicsColliderId collider) const;
    uint64_t UserData(PhysicsColliderId collider) const;
    /// Moves a collider on its body (rebuilds the body's shape before the next step or query).
    void SetColliderLocalPose(PhysicsColliderId collider, Vector3 position, Quaternion rotation);
    void SetColliderLayer(PhysicsColliderId collider, int layer);
    void SetColliderMaterial(PhysicsColliderId collider, float friction, float bounciness);
    /// World axis-aligned bounds of the collider's shape.
    Bounds ColliderBounds(PhysicsColliderId collider);

    // ---- world
    void SetGravity(Vector3 gravity);
    Vector3 Gravity() const;
    /// Whether bodies on layers a and b collide (symmetric). All pairs collide at first.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayerCollision(int a, int b) const;
    /// Advances the world by dt seconds and collects this step's events.
    void Step(float dt);

    // ---- queries: they see every collider in the world, also of bodies with collisions off
    /// Optional extra filter of queries; return false to skip a collider.
    using QueryFilter = std::function<bool(PhysicsColliderId, uint64_t userData)>;
    /// Closest hit along the ray within maxDistance (infinity allowed) on the layers of layerMask.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, bool hitTriggers,
                 PhysicsRaycastHit& hit, const QueryFilter& filter = {});
    /// Appends every hit along the ray within maxDistance, nearest first, one per collider.
    void RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask, bool hitTriggers,
                    std::vector<PhysicsRaycastHit>& out, const QueryFilter& filter = {});
    /// The first collider a sphere of `radius` meets when moved from origin along direction by up to
    /// maxDistance; colliders it starts inside are not hit. The hit's point and normal are on the
    /// collider's surface, its distance is how far the sphere's centre travelled.
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance, uint32_t layerMask,
                    bool hitTriggers, PhysicsRaycastHit& hit, const QueryFilter& filter = {});
    /// Appends the colliders touching the sphere (their surface within radius of the centre).
    void OverlapSphere(Vector3 center, float radius, uint32_t layerMask, bool hitTriggers,
                       std::vector<PhysicsColliderId>& out, const QueryFilter& filter = {});
    /// Appends the colliders touching the oriented box (halfExtents along its own axes).
    void OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, uint32_t layerMask,
                    bool hitTriggers, std::vector<PhysicsColliderId>& out, const QueryFilter& filter = {});
    /// Penetration of shape a at pose a into shape b at pose b: the direction to move a and the
    /// distance to move it by to separate them. False when they do not overlap.
    static bool ComputePenetration(const ShapeDef& a, Vector3 positionA, Quaternion rotationA,
                                   const ShapeDef& b, Vector3 positionB, Quaternion rotationB,
                                   Vector3& direction, float& distance);

    // ---- results of the last Step (transient)
    const std::vector<PhysicsContactEvent>& ContactEvents() const;
    const std::vector<PhysicsContactPoint>& ContactPoints() const;
    const std::vector<PhysicsTriggerEvent>& TriggerEvents() const;
    /// Dynamic bodies whose pose the last Step changed.
    const std::vector<PhysicsBodyId>& MovedBodies() const;

    // ---- statistics
    size_t BodyCount() const;
    /// Dynamic bodies that are awake.
    size_t AwakeBodyCount() const;
    /// Pairs of colliders whose bounds overlap (the broad phase's pairs) after the last step.
    size_t PairCount() const;
    /// Contact manifolds the last step kept (pairs actually touching or about to).
    size_t ManifoldCount() const;

    struct Impl;

private:
    /// The Bullet world, made at the first thing asked of it: its pools are tens of MB that a start
    /// with no physics yet (the boot, the splash) should not have to fill. Gravity and layer
    /// settings given before then wait in m_pending.
    Impl& Made() const;
    mutable std::unique_ptr<Impl> m_impl;
    struct Pending {
        std::optional<Vector3> gravity;
        std::vector<std::tuple<int, int, bool>> layers;
        uint64_t steps = 0;  ///< steps of the empty world
    };
    mutable Pending m_pending;
};

}  // namespace eng
