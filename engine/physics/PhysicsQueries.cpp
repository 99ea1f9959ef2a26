// Queries: rays, sweeps and overlaps against every collider in the world.
#include "engine/physics/PhysicsWorldImpl.h"

namespace eng {

// ---------------------------------------------------------------- queries

namespace {

// Tests a sphere against one shape at pose t. Box, sphere, capsule and plane are solved by the
// distance from the centre to the shape; other types go through Bullet's pair test. Exact touching
// counts as an overlap in the solved cases. world is used only by the default case.
bool SphereTouchesShape(const btCollisionShape* shape, const btTransform& t, const btVector3& center,
                        btScalar radius, btCollisionWorld* world) {
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            auto* box = static_cast<const btBoxShape*>(shape);
            btVector3 h = box->getHalfExtentsWithMargin();
            // The centre is taken into the box's frame, where the nearest point is a clamp per
            // axis. With half extents of 1, a centre at (3, 0, 0) and radius 2, q is (1, 0, 0) and
            // 4 <= 4 is a touch; a centre inside the box gives p = q and distance 0.
            btVector3 p = t.invXform(center);
            btVector3 q(btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()),
                        btClamped(p.z(), -h.z(), h.z()));
            return (p - q).length2() <= radius * radius;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            btScalar r = static_cast<const btSphereShape*>(shape)->getRadius() + radius;
            return (t.getOrigin() - center).length2() <= r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(shape);
            int up = cap->getUpAxis();
            btVector3 axis(0, 0, 0);
            // The capsule is its middle segment plus a radius, so the nearest point is the
            // centre's height clamped to that segment. getHalfHeight leaves out the round ends:
            // with 1, a radius of 0.5 and a sphere of 0.5 centred at height 2, the distance of 1
            // equals the summed radii.
            axis[up] = cap->getHalfHeight();
            btVector3 p = t.invXform(center);
            btScalar s = btClamped(p[up], -axis[up], axis[up]);
            btVector3 q(0, 0, 0);
            q[up] = s;
            btScalar r = cap->getRadius() + radius;
            return (p - q).length2() <= r * r;
        }
        case STATIC_PLANE_PROXYTYPE: {
            auto* plane = static_cast<const btStaticPlaneShape*>(shape);
            btVector3 n = t.getBasis() * plane->getPlaneNormal();
            // Signed distance to the plane. Behind it d is negative, so the whole half-space
            // counts as solid.
            btScalar d = n.dot(center - t.getOrigin()) - plane->getPlaneConstant();
            return d <= radius;
        }
        default: {
            btSphereShape sphere(radius);
            btCollisionObject a, b;
            a.setCollisionShape(&sphere);
            a.setWorldTransform(btTransform(btQuaternion::getIdentity(), center));
            b.setCollisionShape(const_cast<btCollisionShape*>(shape));
            b.setWorldTransform(t);
            TouchTest touch;
            world->contactPairTest(&a, &b, touch);
            return touch.touching;
        }
    }
}

// Which collider a ray or sweep hit, once the layer mask and the caller's filter accept it (else -1).
int64_t AcceptedHit(const PhysicsWorld::Impl& impl, const btCollisionObject* o,
                    const btCollisionWorld::LocalShapeInfo* info, uint32_t mask,
                    const PhysicsWorld::QueryFilter& filter) {
    // A trigger object holds a single collider, so its index stays -1; for a body, the index that
    // Bullet reports with the hit is handed to ColliderOfObject to find the part that was struck.
    int child = -1;
    if (!(o->getUserIndex2() & OBJ_TRIGGER) && info) child = info->m_triangleIndex;
    int64_t c = impl.ColliderOfObject(o, child);
    if (c < 0) return -1;
    const PhysicsWorld::Impl::Collider& col = impl.colliders[uint32_t(c)];
    // The layer comes before the filter, so the caller's function is not run for colliders the
    // mask excludes.
    if (!((mask >> col.layer) & 1u)) return -1;
    if (filter && !filter(impl.ColliderIdOf(uint32_t(c)), col.userData)) return -1;
    return c;
}

bool WantsObject(const btBroadphaseProxy* p, bool triggers) {
    auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (o->getUserIndex() < 0) return false;  // destroyed, leaving at the next step
    return !(o->getUserIndex2() & OBJ_TRIGGER) || triggers;
}

// Every accepted hit of a ray; `closestOnly` keeps the nearest alone (and lets Bullet cut the ray).
struct RayHits : btCollisionWorld::RayResultCallback {
    // These pointers and flags have no defaults: CastRay sets them before the ray is cast, and
    // what they point to has to outlive it.
    const PhysicsWorld::Impl* impl;
    uint32_t mask;
    bool triggers;
    bool closestOnly;
    const PhysicsWorld::QueryFilter* filter;
    struct Hit {
        int64_t collider;
        btScalar fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;
    bool needsCollision(btBroadphaseProxy* p) const override { return WantsObject(p, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const btCollisionObject* o = r.m_collisionObject;
        int64_t c = AcceptedHit(*impl, o, r.m_localShapeInfo, mask, *filter);
        // Handing back the current fraction leaves the ray uncut, so it goes on through a rejected
        // collider.
        if (c < 0) return m_closestHitFraction;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (closestOnly) {
            // A nearer hit replaces the last one and shortens the ray. In the other mode
            // m_closestHitFraction keeps its start value, so far objects are still tested.
            hits.assign(1, {c, r.m_hitFraction, n});
            m_closestHitFraction = r.m_hitFraction;
        } else {
            hits.push_back({c, r.m_hitFraction, n});
        }
        m_collisionObject = o;
        return closestOnly ? r.m_hitFraction : m_closestHitFraction;
    }
};

// Runs a ray and turns its hits into results, nearest first and one per collider.
void CastRay(PhysicsWorld::Impl& I, Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
             bool hitTriggers, bool closestOnly, const PhysicsWorld::QueryFilter& filter,
             std::vector<PhysicsRaycastHit>& out) {
    I.FlushShapes();
    Vector3 dir = direction.Normalized();
    // Written as a negation so that a NaN distance is refused too. A zero direction has no path;
    // out keeps what it held.
    if (dir.SqrMagnitude() == 0 || !(maxDistance > 0)) return;
    // Infinity cannot be turned into an end point, so it becomes RAY_INFINITY, which also caps
    // finite distances.
    float dist = std::isfinite(maxDistance) ? std::min(maxDistance, RAY_INFINITY) : RAY_INFINITY;
    RayHits cb;
    cb.impl = &I;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    cb.closestOnly = closestOnly;
    cb.filter = &filter;
    I.world->rayTest(Bt(origin), Bt(origin + dir * dist), cb);
    // Bullet reports hits in the order it visits objects, so they are sorted; the loop below
    // relies on it to keep the nearest hit of a collider.
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const RayHits::Hit& a, const RayHits::Hit& b) { return a.fraction < b.fraction; });
    // out may hold results of earlier calls; duplicates are looked for from here on, not among
    // those.
    size_t first = out.size();
    for (const RayHits::Hit& h : cb.hits) {
        PhysicsColliderId id = I.ColliderIdOf(uint32_t(h.collider));
        bool seen = false;
        for (size_t k = first; k < out.size() && !seen; ++k) seen = out[k].collider == id;
        if (seen) continue;  // a mesh's further triangles
        PhysicsRaycastHit hit;
        hit.collider = id;
        // The fraction runs from 0 to 1 along the ray: 0.25 of a 40 unit ray is 10.
        hit.distance = h.fraction * dist;
        hit.point = origin + dir * hit.distance;
        hit.normal = Eng(h.normal.normalized());
        out.push_back(hit);
    }
}

// The colliders of the objects `gather` found whose shapes `touches(shape, worldTransform)` accepts.
template <typename Touches>
void CollectOverlaps(PhysicsWorld::Impl& I, const GatherObjects& gather, uint32_t layerMask, bool hitTriggers,
                     const PhysicsWorld::QueryFilter& filter, std::vector<PhysicsColliderId>& out,
                     Touches&& touches) {
    // Mask and filter run before the shape test, so a filter may be asked about a collider that
    // turns out not to touch.
    auto accept = [&](uint32_t slot, const btCollisionShape* shape, const btTransform& t) {
        const PhysicsWorld::Impl::Collider& col = I.colliders[slot];
        if (!((layerMask >> col.layer) & 1u)) return;
        if (filter && !filter(I.ColliderIdOf(slot), col.userData)) return;
        if (touches(shape, t)) out.push_back(I.ColliderIdOf(slot));
    };
    for (btCollisionObject* o : gather.found) {
        if (o->getUserIndex() < 0) continue;  // destroyed, leaving at the next step
        if (o->getUserIndex2() & OBJ_TRIGGER) {
            if (hitTriggers) accept(uint32_t(o->getUserIndex()), o->getCollisionShape(), o->getWorldTransform());
            continue;
        }
        const PhysicsWorld::Impl::Body& b = I.bodies[uint32_t(o->getUserIndex())];
        if (b.compound) {
            const btTransform& t = o->getWorldTransform();
            // Child i of the compound stands for solids[i], so the two lists must keep the same
            // order. A child's world pose is the body's times its own.
            for (int i = 0; i < b.compound->getNumChildShapes(); ++i)
                accept(b.solids[size_t(i)], b.compound->getChildShape(i), t * b.compound->getChildTransform(i));
        } else if (!b.solids.empty()) {
            accept(b.solids[0], o->getCollisionShape(), o->getWorldTransform());
        }
    }
}

}  // namespace

// hit is written only on success; on a miss the caller's value stays.
bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                           bool hitTriggers, PhysicsRaycastHit& hit, const QueryFilter& filter) {
    std::vector<PhysicsRaycastHit> hits;
    CastRay(Made(), origin, direction, maxDistance, layerMask, hitTriggers, true, filter, hits);
    if (hits.empty()) return false;
    hit = hits[0];
    return true;
}

// Appends to out without clearing it, nearest first within this call.
void PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                              bool hitTriggers, std::vector<PhysicsRaycastHit>& out, const QueryFilter& filter) {
    CastRay(Made(), origin, direction, maxDistance, layerMask, hitTriggers, false, filter, out);
}

// Sweeps a sphere and reports the first collider it meets that it did not already overlap at the
// start. A zero or negative radius or distance, NaN in either, and a zero direction give no hit.
bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                              uint32_t layerMask, bool hitTriggers, PhysicsRaycastHit& hit,
                              const QueryFilter& filter) {
    Impl& I = Made();
    I.FlushShapes();
    Vector3 dir = direction.Normalized();
    if (dir.SqrMagnitude() == 0 || !(maxDistance > 0) || !(radius > 0)) return false;
    float dist = std::isfinite(maxDistance) ? std::min(maxDistance, RAY_INFINITY) : RAY_INFINITY;
    // What the sphere starts in is not in its way.
    std::vector<PhysicsColliderId> inside;
    // The same mask and filter serve here and in the sweep, so the filter can be asked twice about
    // a collider and should answer alike.
    OverlapSphere(origin, radius, layerMask, hitTriggers, inside, filter);

    struct Sweep : btCollisionWorld::ConvexResultCallback {
        const Impl* impl;
        uint32_t mask;
        bool triggers;
        const QueryFilter* filter;
        const std::vector<PhysicsColliderId>* inside;
        int64_t collider = -1;
        btVector3 point, normal;
        bool needsCollision(btBroadphaseProxy* p) const override { return WantsObject(p, triggers); }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            const btCollisionObject* o = r.m_hitCollisionObject;
            int64_t c = AcceptedHit(*impl, o, r.m_localShapeInfo, mask, *filter);
            if (c < 0) return m_closestHitFraction;
            PhysicsColliderId id = impl->ColliderIdOf(uint32_t(c));
            // Skipping without shortening the sweep lets it look behind the collider the sphere
            // started in.
            if (std::find(inside->begin(), inside->end(), id) != inside->end()) return m_closestHitFraction;
            if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            collider = c;
            point = r.m_hitPointLocal;
            normal = normalInWorld ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    } cb;
    cb.impl = &I;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    cb.filter = &filter;
    cb.inside = &inside;
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), Bt(origin));
    btTransform to(btQuaternion::getIdentity(), Bt(origin + dir * dist));
    I.world->convexSweepTest(&sphere, from, to, cb, 0);
    if (cb.collider < 0) return false;
    hit.collider = I.ColliderIdOf(uint32_t(cb.collider));
    // This is how far the sphere's centre travels until it touches, not the distance from origin
    // to hit.point.
    hit.distance = cb.m_closestHitFraction * dist;
    hit.point = Eng(cb.point);
    hit.normal = Eng(cb.normal.normalized());
    return true;
}

// Gathers candidates by the sphere's bounding box, then tests their shapes one by one. Radius 0 is
// a point query; a negative or NaN radius finds nothing. Results are appended.
void PhysicsWorld::OverlapSphere(Vector3 center, float radius, uint32_t layerMask, bool hitTriggers,
                                 std::vector<PhysicsColliderId>& out, const QueryFilter& filter) {
    Impl& I = Made();
    I.FlushShapes();
    if (!(radius >= 0)) return;
    btVector3 c = Bt(center);
    btVector3 r(radius, radius, radius);
    GatherObjects gather;
    I.broadphase.aabbTest(c - r, c + r, gather);
    CollectOverlaps(I, gather, layerMask, hitTriggers, filter, out,
                    [&](const btCollisionShape* shape, const btTransform& t) {
                        return SphereTouchesShape(shape, t, c, radius, I.world.get());
                    });
}

void PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion rotation, uint32_t layerMask,
                              bool hitTriggers, std::vector<PhysicsColliderId>& out, const QueryFilter& filter) {
    Impl& I = Made();
    I.FlushShapes();
    // Negative extents are read as sizes. Infinite or NaN ones would spoil the bounding box, so
    // the query ends without results.
    Vector3 h(std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z));
    if (!std::isfinite(h.x) || !std::isfinite(h.y) || !std::isfinite(h.z)) return;
    btBoxShape box(Bt(h));
    box.setMargin(0);
    btCollisionObject query;
    query.setCollisionShape(&box);
    query.setWorldTransform(Pose(center, rotation));
    btVector3 mn, mx;
    box.getAabb(query.getWorldTransform(), mn, mx);
    GatherObjects gather;
    I.broadphase.aabbTest(mn, mx, gather);
    CollectOverlaps(I, gather, layerMask, hitTriggers, filter, out,
                    [&](const btCollisionShape* shape, const btTransform& t) {
                        // The shape is wrapped in an object of its own, because a compound's child
                        // has to be tested apart from its siblings.
                        btCollisionObject other;
                        other.setCollisionShape(const_cast<btCollisionShape*>(shape));
                        other.setWorldTransform(t);
                        TouchTest touch;
                        I.world->contactPairTest(&query, &other, touch);
                        return touch.touching;
                    });
}

}  // namespace eng
