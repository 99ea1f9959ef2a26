#pragma once
// World queries and settings for game code. Queries see the world as of the last step plus bodies
// and colliders added since; they find colliders of bodies with collisions switched off too.
#include <cstdint>
#include <vector>

#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/physics/RaycastHit.h"

namespace eng {

class Collider;

/// Whether a query reports triggers.
enum class QueryTriggerInteraction { Collide, Ignore };

class Physics {
public:
    static constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;

    /// The closest hit along the ray within maxDistance on the layers of layerMask.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, uint32_t layerMask = ALL_LAYERS,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                        uint32_t layerMask = ALL_LAYERS);
    /// Every hit along the ray, nearest first, one per collider, into `hits` (cleared first).
    static int RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits,
                          float maxDistance = Mathf::Infinity, uint32_t layerMask = ALL_LAYERS,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    /// The first collider a sphere meets when moved along the ray; colliders it overlaps at the start
    /// are passed over. The hit's distance is how far the sphere travelled, its point on the surface.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, uint32_t layerMask = ALL_LAYERS,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    /// Colliders touching the box (half extents along its own axes) into `results` (cleared first).
    static int OverlapBox(Vector3 center, Vector3 halfExtents, std::vector<Collider*>& results,
                          Quaternion orientation = Quaternion::identity(), uint32_t layerMask = ALL_LAYERS,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    /// Colliders touching the sphere. Transient: do not store the pointers.
    static std::vector<Collider*> OverlapSphere(
        Vector3 center, float radius, uint32_t layerMask = ALL_LAYERS,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    /// The same into a caller's list (cleared first); returns the count.
    static int OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results,
                             uint32_t layerMask = ALL_LAYERS,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    /// Whether collider a, placed at (positionA, rotationA), overlaps collider b placed at
    /// (positionB, rotationB); if so, the direction and distance that move a out of b.
    /// The poses are those of the colliders' transforms; their scales are the transforms' own.
    static bool ComputePenetration(const Collider* a, Vector3 positionA, Quaternion rotationA,
                                   const Collider* b, Vector3 positionB, Quaternion rotationB,
                                   Vector3& direction, float& distance);

    /// Metres per second squared; (0, -9.81, 0) at start.
    static Vector3 Gravity();
    static void SetGravity(Vector3 gravity);
    /// Layer collision matrix (see PhysicsLayers).
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
};

}  // namespace eng
