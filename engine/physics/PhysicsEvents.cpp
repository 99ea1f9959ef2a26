// Contact and trigger events of a step: gathered from Bullet's manifolds, compared with the last
// step's, plus triggers that a fast body crossed within one step.
#include "engine/physics/PhysicsWorldImpl.h"

namespace eng {

// Turns Bullet's manifolds into two maps keyed by collider pair: triggerCur for pairs with a
// trigger in them, contactCur for solid pairs with a reporting side. DetectPassThrough reads
// triggerCur and Diff compares both maps with the last step's, so this has to run before either.
// Both maps are emptied first; a pair missing here counts as ended in Diff.
void PhysicsWorld::Impl::ScanManifolds() {
    contactCur.clear();
    triggerCur.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        int f = o0->getUserIndex2() | o1->getUserIndex2();
        if (!(f & (OBJ_TRIGGER | OBJ_REPORT))) continue;
        if (f & OBJ_TRIGGER) {
            // A point at zero or negative distance proves an overlap and the search ends at the
            // first one; points still apart, which Bullet also keeps, do not make a trigger fire.
            int deepest = -1;
            for (int p = 0; p < np; ++p)
                if (m->getContactPoint(p).getDistance() <= 0) {
                    deepest = p;
                    break;
                }
            if (deepest < 0) continue;
            const btManifoldPoint& pt = m->getContactPoint(deepest);
            int64_t c0 = ColliderOfObject(o0, pt.m_index0), c1 = ColliderOfObject(o1, pt.m_index1);
            // A negative slot means the point could not be matched to a collider. Colliders of one
            // body are skipped, so a body does not trigger itself.
            if (c0 < 0 || c1 < 0 || colliders[uint32_t(c0)].body == colliders[uint32_t(c1)].body) continue;
            // The smaller slot goes first, so a pair gets the same key whichever of the two Bullet
            // stored as body 0: slots 7 and 3 become a = 3, b = 7.
            uint32_t a = uint32_t(std::min(c0, c1)), b = uint32_t(std::max(c0, c1));
            bool stay = bodies[colliders[a].body].reportStay || bodies[colliders[b].body].reportStay;
            triggerCur[PairKey(a, b)] = {colliders[a].generation, colliders[b].generation, stay};
            continue;
        }
        for (int p = 0; p < np; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            int64_t c0 = ColliderOfObject(o0, pt.m_index0), c1 = ColliderOfObject(o1, pt.m_index1);
            if (c0 < 0 || c1 < 0 || c0 == c1) continue;
            bool swapped = c1 < c0;
            uint32_t a = uint32_t(swapped ? c1 : c0), b = uint32_t(swapped ? c0 : c1);
            // Indexing creates an empty state for a new pair. A count of zero marks its first
            // point, and further points of the pair add to the same state.
            ContactPairState& st = contactCur[PairKey(a, b)];
            if (st.count == 0) {
                st.genA = colliders[a].generation;
                st.genB = colliders[b].generation;
                st.bodyA = colliders[a].body;
                st.bodyB = colliders[b].body;
                st.stay = (f & OBJ_STAY) != 0;
            }
            // Bullet applies the impulse to body 0 along the normal, which points from body 1 to 0.
            btVector3 j = pt.m_normalWorldOnB * pt.getAppliedImpulse();
            // Sums the impulse over the pair's points, including those past MAX_PAIR_POINTS that
            // are not stored. The sign is turned when a is Bullet's body 1, so the sum is the
            // impulse on a.
            st.impulse += swapped ? -j : j;
            if (st.count < MAX_PAIR_POINTS) {
                PhysicsContactPoint& cp = st.points[st.count++];
                // Bullet's normal points from body 1 towards body 0.
                if (!swapped) {
                    // In both branches the stored point lies on b's surface and the normal points
                    // from b to a. Here a is body 0, so Bullet's B side is b; below, the sides are
                    // exchanged and the normal is negated.
                    cp.point = Eng(pt.getPositionWorldOnB());
                    cp.normal = Eng(pt.m_normalWorldOnB);
                } else {
                    cp.point = Eng(pt.getPositionWorldOnA());
                    cp.normal = -Eng(pt.m_normalWorldOnB);
                }
                cp.separation = pt.getDistance();
            }
        }
    }
}

// Finds triggers that were entered and left between two steps, which the manifolds cannot show.
// The convex shapes of a body that moved far are swept from their last pose to the present one,
// and a hit without a touch at the end becomes an enter and an exit. It needs triggerCur of this
// step and triggerPrev of the last, so it belongs between ScanManifolds and Diff.
void PhysicsWorld::Impl::DetectPassThrough() {
    auto& moving = world->MovingBodies();
    struct AnyHit : btCollisionWorld::ConvexResultCallback {
        bool hit = false;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
            hit = true;
            return r.m_hitFraction;
        }
    };
    GatherObjects gather;

    for (int i = 0; i < moving.size(); ++i) {
        btRigidBody* rb = moving[i];
        uint32_t slot = uint32_t(rb->getUserIndex());
        Body& b = bodies[slot];
        // prevTransform counts only if it was recorded for this step; a sleeping body has no path
        // to sweep.
        if (b.prevStep != stepIndex || !rb->isActive()) continue;
        btVector3 d = rb->getWorldTransform().getOrigin() - b.prevTransform.getOrigin();
        // Shorter moves are left to the ordinary overlap test. A minExtent of 1 gives 0.5, and a
        // trigger 0.2 thin on the body lowers that to 0.1 below; without an extent the limit
        // starts at 0.05.
        float threshold = 0.5f * (b.minExtent > 0 ? b.minExtent : 0.1f);
        if (!b.triggers.empty()) {
            for (uint32_t ci : b.triggers) {
                btVector3 mn, mx;
                colliders[ci].built.shape->getAabb(btTransform::getIdentity(), mn, mx);
                btVector3 s = mx - mn;
                threshold = std::min(threshold, 0.5f * std::min({s.x(), s.y(), s.z()}));
            }
        }
        if (d.length() <= threshold) continue;

        // Movers: the body's solid shapes (they can cross triggers) and its triggers (they can cross
        // anything).
        struct Mover {
            uint32_t collider;
            const btConvexShape* shape;
            btTransform from, to;
        };
        std::vector<Mover> movers;
        btTransform pivotNow = PivotTransform(b);
        // Collider poses are relative to the body's pivot while prevTransform is the pose of its
        // centre of mass, so the centre offset is taken out to get last step's pivot.
        btTransform pivotPrev = b.hasCom ? b.prevTransform * b.com.inverse() : b.prevTransform;
        for (uint32_t ci : b.solids) {
            Collider& c = colliders[ci];
            // Bullet sweeps convex shapes only, and the cast below relies on this check. A concave
            // mesh can still be crossed as a target.
            if (!c.built.shape->isConvex()) continue;
            movers.push_back({ci, static_cast<const btConvexShape*>(c.built.shape.get()), pivotPrev * c.local,
                              pivotNow * c.local});
        }
        for (uint32_t ci : b.triggers) {
            Collider& c = colliders[ci];
            if (!c.built.shape->isConvex()) continue;
            movers.push_back({ci, static_cast<const btConvexShape*>(c.built.shape.get()), pivotPrev * c.local,
                              pivotNow * c.local});
        }
        for (const Mover& mv : movers) {
            btVector3 a0, a1, b0, b1;
            mv.shape->getAabb(mv.from, a0, a1);
            mv.shape->getAabb(mv.to, b0, b1);
            a0.setMin(b0);
            a1.setMax(b1);
            gather.found.clear();
            broadphase.aabbTest(a0, a1, gather);
            bool moverIsTrigger = colliders[mv.collider].trigger;
            int moverLayer = moverIsTrigger ? colliders[mv.collider].layer : b.layer;
            for (btCollisionObject* other : gather.found) {
                bool otherTrigger = other->getUserIndex2() & OBJ_TRIGGER;
                if (!moverIsTrigger && !otherTrigger) continue;
                if (otherTrigger && colliders[uint32_t(other->getUserIndex())].body == slot) continue;
                if (other == rb) continue;
                // The user index means a collider slot on a trigger object and a body slot on a
                // body, so the flag has to be read before the index is used.
                const Body& ob = otherTrigger ? bodies[colliders[uint32_t(other->getUserIndex())].body]
                                              : bodies[uint32_t(other->getUserIndex())];
                if (!ob.detect || !b.detect) continue;
                int otherLayer = otherTrigger ? colliders[uint32_t(other->getUserIndex())].layer : ob.layer;
                if (!((layerMasks[moverLayer] >> otherLayer) & 1u)) continue;
                // Which of the other object's colliders: a trigger is itself; a body is hit as a whole.
                std::vector<uint32_t> targets;
                if (otherTrigger)
                    targets.push_back(uint32_t(other->getUserIndex()));
                else
                    targets = ob.solids;
                for (uint32_t target : targets) {
                    uint64_t key = PairKey(mv.collider, target);
                    // Pairs that overlap now or did so last step belong to Diff; reporting them
                    // here too would double their events.
                    if (triggerCur.count(key) || triggerPrev.count(key)) continue;
                    AnyHit hit;
                    if (otherTrigger) {
                        btCollisionWorld::objectQuerySingle(mv.shape, mv.from, mv.to, other,
                                                            other->getCollisionShape(),
                                                            other->getWorldTransform(), hit, 0);
                    } else {
                        // A solid is tested alone through a temporary object, so the hit belongs
                        // to this collider and not to the body's whole compound. The target is
                        // taken at its present pose; its own motion is not swept.
                        const Collider& tc = colliders[target];
                        btTransform tt = PivotTransform(ob) * tc.local;
                        btCollisionObject tmp;
                        tmp.setCollisionShape(tc.built.shape.get());
                        tmp.setWorldTransform(tt);
                        btCollisionWorld::objectQuerySingle(mv.shape, mv.from, mv.to, &tmp,
                                                            tc.built.shape.get(), tt, hit, 0);
                    }
                    if (!hit.hit) continue;
                    // Still inside at the end: the next step's overlap reports it.
                    btCollisionObject endObj;
                    endObj.setCollisionShape(const_cast<btConvexShape*>(mv.shape));
                    endObj.setWorldTransform(mv.to);
                    TouchTest touch;
                    if (otherTrigger) {
                        world->contactPairTest(&endObj, other, touch);
                    } else {
                        const Collider& tc = colliders[target];
                        btCollisionObject tmp;
                        tmp.setCollisionShape(tc.built.shape.get());
                        tmp.setWorldTransform(PivotTransform(ob) * tc.local);
                        world->contactPairTest(&endObj, &tmp, touch);
                    }
                    if (touch.touching) continue;
                    uint32_t x = std::min(mv.collider, target), y = std::max(mv.collider, target);
                    // Enter and exit go out together, smaller slot first as in the maps. The pair
                    // is not put into triggerCur, so Diff does not end it a second time.
                    triggerEvents.push_back({true, ColliderIdOf(x), ColliderIdOf(y)});
                    triggerEvents.push_back({false, ColliderIdOf(x), ColliderIdOf(y)});
                }
            }
        }
    }
}

// Compares this step's pairs with the last step's: new ones give an enter, lasting ones a stay if
// a body asked for it, vanished ones an exit. The maps are then swapped, so it must run once per
// step, after the scan.
void PhysicsWorld::Impl::Diff() {
    auto alive = [&](uint32_t slot, uint32_t gen) {
        return colliders[slot].alive && colliders[slot].generation == gen;
    };
    if (reportingBodies > 0 || !contactPrev.empty()) {
        // Without reporting bodies the scan's pairs are dropped, so whatever contactPrev still
        // holds ends here and the block then stays idle until a body reports again.
        if (reportingBodies == 0) contactCur.clear();
        for (const auto& [key, st] : contactCur) {
            bool lasting = contactPrev.count(key) > 0;
            if (lasting && !st.stay) continue;
            uint32_t a = uint32_t(key >> 32), b = uint32_t(key & 0xFFFFFFFFu);
            PhysicsContactEvent e;
            e.enter = !lasting;
            e.stay = lasting;
            e.a = {a, st.genA};
            e.b = {b, st.genB};
            e.bodyA = BodyIdOf(st.bodyA);
            e.bodyB = BodyIdOf(st.bodyB);
            // At a new contact the solver has already changed the velocities, so the ones from
            // before the step give the impact speed.
            e.relativeVelocity = lasting ? Eng(bodies[st.bodyA].rb->getLinearVelocity() -
                                               bodies[st.bodyB].rb->getLinearVelocity())
                                         : Eng(VelocityBeforeStep(st.bodyA) - VelocityBeforeStep(st.bodyB));
            e.impulse = Eng(st.impulse);
            // The event points into the shared contactPoints list: with 5 points already there and
            // 2 of its own, firstPoint is 5 and pointCount 2.
            e.firstPoint = uint32_t(contactPoints.size());
            e.pointCount = st.count;
            for (uint32_t i = 0; i < st.count; ++i) contactPoints.push_back(st.points[i]);
            contactEvents.push_back(e);
        }
        for (const auto& [key, st] : contactPrev) {
            if (contactCur.count(key)) continue;
            uint32_t a = uint32_t(key >> 32), b = uint32_t(key & 0xFFFFFFFFu);
            if (!alive(a, st.genA) || !alive(b, st.genB)) continue;  // removed colliders end silently
            // An exit has no points and its impulse stays at the default; the pair has no state in
            // this step to take them from.
            PhysicsContactEvent e;
            e.enter = false;
            e.a = {a, st.genA};
            e.b = {b, st.genB};
            e.bodyA = BodyIdOf(st.bodyA);
            e.bodyB = BodyIdOf(st.bodyB);
            e.relativeVelocity =
                Eng(bodies[st.bodyA].rb->getLinearVelocity() - bodies[st.bodyB].rb->getLinearVelocity());
            contactEvents.push_back(e);
        }
        contactPrev.swap(contactCur);
        contactCur.clear();
    }
    if (triggerCount > 0 || !triggerPrev.empty()) {
        if (triggerCount == 0) triggerCur.clear();
        // Pass-through events were queued first; overlaps that begin, last or end follow.
        for (const auto& [key, st] : triggerCur) {
            bool lasting = triggerPrev.count(key) > 0;
            // The pair stays in the map even when no stay is sent, so its exit is still found
            // later.
            if (lasting && !st.stay) continue;
            triggerEvents.push_back(
                {!lasting, {uint32_t(key >> 32), st.genA}, {uint32_t(key & 0xFFFFFFFFu), st.genB}, lasting});
        }
        for (const auto& [key, st] : triggerPrev) {
            if (triggerCur.count(key)) continue;
            uint32_t a = uint32_t(key >> 32), b = uint32_t(key & 0xFFFFFFFFu);
            if (!alive(a, st.genA) || !alive(b, st.genB)) continue;
            triggerEvents.push_back({false, {a, st.genA}, {b, st.genB}});
        }
        triggerPrev.swap(triggerCur);
        triggerCur.clear();
    }
}

// ---------------------------------------------------------------- results

// Before the world is made nothing has happened in it: the results are empty, and asking makes
// nothing.
namespace {
template <typename T>
const std::vector<T>& Nothing() {
    // The getters return references, so the empty list has to outlive the call; there is one per
    // element type.
    static const std::vector<T> none;
    return none;
}
}  // namespace

const std::vector<PhysicsContactEvent>& PhysicsWorld::ContactEvents() const {
    return m_impl ? m_impl->contactEvents : Nothing<PhysicsContactEvent>();
}
const std::vector<PhysicsContactPoint>& PhysicsWorld::ContactPoints() const {
    return m_impl ? m_impl->contactPoints : Nothing<PhysicsContactPoint>();
}
const std::vector<PhysicsTriggerEvent>& PhysicsWorld::TriggerEvents() const {
    return m_impl ? m_impl->triggerEvents : Nothing<PhysicsTriggerEvent>();
}
const std::vector<PhysicsBodyId>& PhysicsWorld::MovedBodies() const {
    return m_impl ? m_impl->movedBodies : Nothing<PhysicsBodyId>();
}
size_t PhysicsWorld::BodyCount() const {
    return m_impl ? m_impl->bodyCount : 0;
}
size_t PhysicsWorld::PairCount() const {
    return m_impl ? static_cast<size_t>(m_impl->pairCache.getNumOverlappingPairs()) : 0;
}
// Counts manifolds without points too, so it can exceed the number of touching pairs.
size_t PhysicsWorld::ManifoldCount() const {
    return m_impl ? static_cast<size_t>(m_impl->dispatcher.getNumManifolds()) : 0;
}
// Walks the moving bodies on each call; kinematic ones are left out even when active.
size_t PhysicsWorld::AwakeBodyCount() const {
    if (!m_impl) return 0;
    auto& moving = m_impl->world->MovingBodies();
    size_t n = 0;
    for (int i = 0; i < moving.size(); ++i)
        if (!moving[i]->isStaticOrKinematicObject() && moving[i]->isActive()) ++n;
    return n;
}

}  // namespace eng
