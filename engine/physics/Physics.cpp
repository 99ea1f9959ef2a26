/*
 * Answers game code's world queries by passing them to the physics world and turning the ids it
 * returns into engine objects. Each world query clears its results, fetches the PhysicsSystem and
 * gives up with false or an empty result when there is none. The world is given ALL_LAYERS, and
 * the caller's mask is applied by the OnLayers filter instead. ComputePenetration builds its two
 * shapes on the spot, and the gravity and layer settings go straight to static functions, so these
 * need no running system.
 */
#include "engine/physics/Physics.h"

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {

namespace {

// Layers are read from the objects at query time: game code may have moved them since the step.
PhysicsWorld::QueryFilter OnLayers(PhysicsSystem* s, uint32_t layerMask) {
    return [s, layerMask](PhysicsColliderId id, uint64_t) { return s->ColliderOnLayers(id, layerMask); };
}

// Translates a world hit into engine terms. False when the id maps to no collider; hit then stays
// as the caller cleared it, with a null collider.
bool ToHit(PhysicsSystem* s, const PhysicsRaycastHit& h, RaycastHit& hit) {
    hit.collider = s->ColliderFor(h.collider);
    if (!hit.collider) return false;
    hit.rigidbody = s->AttachedRigidbody(hit.collider);
    hit.transform = hit.collider->GetTransform();
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    return true;
}

// Appends without clearing, so the callers empty their list first. Ids with no collider are
// dropped, which is why the overlap queries return the size of this list and not the id count.
void ToColliders(PhysicsSystem* s, const std::vector<PhysicsColliderId>& ids, std::vector<Collider*>& out) {
    out.reserve(ids.size());
    for (const PhysicsColliderId& id : ids)
        if (Collider* c = s->ColliderFor(id)) out.push_back(c);
}

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    hit = {};
    PhysicsSystem* s = PhysicsSystem::Get();
    if (!s) return false;
    PhysicsRaycastHit h;
    if (!s->World().Raycast(origin, direction, maxDistance, ALL_LAYERS, triggers == QueryTriggerInteraction::Collide,
                            h, OnLayers(s, layerMask)))
        return false;
    return ToHit(s, h, hit);
}

// Yes-or-no form: the hit is thrown away, and triggers count because the full overload defaults to
// Collide.
bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

int Physics::RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                        uint32_t layerMask, QueryTriggerInteraction triggers) {
    hits.clear();
    PhysicsSystem* s = PhysicsSystem::Get();
    if (!s) return 0;
    std::vector<PhysicsRaycastHit> found;
    s->World().RaycastAll(origin, direction, maxDistance, ALL_LAYERS, triggers == QueryTriggerInteraction::Collide,
                          found, OnLayers(s, layerMask));
    for (const PhysicsRaycastHit& h : found) {
        RaycastHit hit;
        // A hit without a collider is left out; the others keep the order the world gave them.
        if (ToHit(s, h, hit)) hits.push_back(hit);
    }
    return static_cast<int>(hits.size());
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         uint32_t layerMask, QueryTriggerInteraction triggers) {
    hit = {};
    PhysicsSystem* s = PhysicsSystem::Get();
    if (!s) return false;
    PhysicsRaycastHit h;
    if (!s->World().SphereCast(origin, radius, direction, maxDistance, ALL_LAYERS,
                               triggers == QueryTriggerInteraction::Collide, h, OnLayers(s, layerMask)))
        return false;
    return ToHit(s, h, hit);
}

int Physics::OverlapBox(Vector3 center, Vector3 halfExtents, std::vector<Collider*>& results,
                        Quaternion orientation, uint32_t layerMask, QueryTriggerInteraction triggers) {
    results.clear();
    PhysicsSystem* s = PhysicsSystem::Get();
    if (!s) return 0;
    std::vector<PhysicsColliderId> ids;
    s->World().OverlapBox(center, halfExtents, orientation, ALL_LAYERS, triggers == QueryTriggerInteraction::Collide,
                          ids, OnLayers(s, layerMask));
    ToColliders(s, ids, results);
    return static_cast<int>(results.size());
}

int Physics::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& results, uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
    results.clear();
    PhysicsSystem* s = PhysicsSystem::Get();
    if (!s) return 0;
    std::vector<PhysicsColliderId> ids;
    s->World().OverlapSphere(center, radius, ALL_LAYERS, triggers == QueryTriggerInteraction::Collide, ids,
                             OnLayers(s, layerMask));
    ToColliders(s, ids, results);
    return static_cast<int>(results.size());
}

// Builds a new vector on each call; the overload with a caller's list can reuse its storage.
std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, layerMask, triggers);
    return out;
}

// Builds both shapes at their transforms' own scales but places them at the given poses, so
// neither object has to be moved. direction and distance are zero when a collider is null.
bool Physics::ComputePenetration(const Collider* a, Vector3 positionA, Quaternion rotationA,
                                 const Collider* b, Vector3 positionB, Quaternion rotationB,
                                 Vector3& direction, float& distance) {
    direction = {};
    distance = 0;
    if (!a || !b) return false;
    ShapeDef sa, sb;
    Vector3 ca, cb;
    // The shapes may point into these lists, as a MeshCollider's does, so they have to live until
    // the test below has run.
    std::vector<Vector3> pa, pb;
    Vector3 scaleA = a->GetTransform()->LossyScale(), scaleB = b->GetTransform()->LossyScale();
    a->MakeShape(scaleA, sa, ca, pa);
    b->MakeShape(scaleB, sb, cb, pb);
    // Triangle meshes have no inside; a penetration test needs volumes.
    if (sa.type == ShapeType::TriangleMesh) sa.type = ShapeType::ConvexHull;
    if (sb.type == ShapeType::TriangleMesh) sb.type = ShapeType::ConvexHull;
    // The centre offset is scaled, then rotated, then added to the position. With centre (1,0,0),
    // scale 2, a half turn about y and position (5,0,0) it becomes (2,0,0), (-2,0,0) and finally
    // (3,0,0).
    return PhysicsWorld::ComputePenetration(sa, positionA + rotationA * Vector3::Scale(ca, scaleA), rotationA,
                                            sb, positionB + rotationB * Vector3::Scale(cb, scaleB), rotationB,
                                            direction, distance);
}

Vector3 Physics::Gravity() {
    return PhysicsSystem::DefaultGravity();
}
void Physics::SetGravity(Vector3 gravity) {
    PhysicsSystem::SetDefaultGravity(gravity);
}

// The matrix stores which layers do collide, so the flag is inverted here and in the getter:
// ignore = true writes false.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    PhysicsLayers::SetLayerCollision(a, b, !ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return !PhysicsLayers::GetLayerCollision(a, b);
}

}  // namespace eng
