#pragma once
// Inside of PhysicsWorld, shared by its source files (shapes, world and bodies, events, queries).
// Only those files include this: it brings in Bullet.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#if BT_THREADSAFE
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorldMt.h>
#include <BulletDynamics/Dynamics/btSimulationIslandManagerMt.h>
#endif

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/physics/NodePool.h"
#include "engine/physics/PhysicsThreads.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PooledDispatcher.h"

namespace eng {

namespace physics_detail {

// Broadphase proxy group bits: the low five bits carry the layer.
constexpr int GROUP_LAYER_BITS = 31;
constexpr int GROUP_STATIC = 32;    // does not move by itself: never paired with another such proxy
constexpr int GROUP_NO_PAIRS = 64;  // collisions switched off
constexpr int GROUP_ACTIVE = 128;   // a dynamic body or a trigger: pairs need one such side
constexpr int GROUP_DOOMED = 256;   // destroyed; leaves the broadphase at the start of the next step
constexpr int GROUP_ANY = 512;      // always set, so that Bullet's own group tests (sweeps) pass
// Collision object flags kept in the user index 2, read while scanning manifolds.
constexpr int OBJ_TRIGGER = 1;
constexpr int OBJ_REPORT = 2;
constexpr int OBJ_STAY = 4;

// A kinematic body that was not moved for this many steps goes back to rest.
constexpr int KINEMATIC_REST_STEPS = 25;
constexpr float RAY_INFINITY = 1.0e5f;
constexpr size_t MAX_PAIR_POINTS = 4;

inline btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion Bt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 Eng(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion Eng(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform Pose(Vector3 p, Quaternion q) {
    return btTransform(Bt(q.Normalized()), Bt(p));
}

inline int ClampLayer(int layer) {
    return layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

// Filters broadphase pairs by the layer matrix. A pair needs a dynamic body or a trigger on one side:
// a town of kinematic blocks, resting or moved, makes no pairs among itself.
struct LayerPairFilter : btOverlapFilterCallback {
    const uint32_t* masks = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        int g0 = p0->m_collisionFilterGroup, g1 = p1->m_collisionFilterGroup;
        if (g0 & g1 & GROUP_STATIC) return false;
        if ((g0 | g1) & (GROUP_NO_PAIRS | GROUP_DOOMED)) return false;
        if (!((g0 | g1) & GROUP_ACTIVE)) return false;
        return (masks[g0 & GROUP_LAYER_BITS] >> (g1 & GROUP_LAYER_BITS)) & 1u;
    }
};

// Bullet scans the whole pair cache for every proxy it removes. Removals are batched instead: one
// pass drops the pairs of every proxy leaving in a step, and the per-proxy scans are skipped.
class BatchedPairCache : public btHashedOverlappingPairCache {
public:
    bool skipScans = false;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
        if (!skipScans) btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
    }
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
        if (!skipScans) btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
    }
};

// The DBVT broadphase with a second, small tree of the proxies that a pair needs on one side (dynamic
// bodies and triggers: GROUP_ACTIVE). A proxy of neither kind pairs with those alone, so when it is
// created or leaves its bounds it is checked against the moving tree (where every awake body is)
// and that small tree (of triggers, and of dynamic bodies that fell asleep) only: building or moving
// a town of kinematic blocks searches no pairs among the blocks. Leaves of bodies awake again are not
// kept up to date (the moving tree has those bodies); the world calls Rest when a body falls asleep.
// A leaf is kept as its collision object's user pointer (the world uses user indices only).
class ActivePairBroadphase : public btDbvtBroadphase {
public:
    explicit ActivePairBroadphase(btOverlappingPairCache* cache) : btDbvtBroadphase(cache) {}

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int group, int mask, btDispatcher* dispatcher) override {
        bool quiet = !(group & GROUP_ACTIVE);
        m_deferedcollide = quiet;
        btBroadphaseProxy* p =
            btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
        m_deferedcollide = false;
        if (quiet)
            PairWithActive(p);
        else
            GroupChanged(p);
        return p;
    }
    void destroyProxy(btBroadphaseProxy* p, btDispatcher* dispatcher) override {
        Leave(p);
        btDbvtBroadphase::destroyProxy(p, dispatcher);
    }
    void setAabb(btBroadphaseProxy* p, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override {
        if (p->m_collisionFilterGroup & GROUP_ACTIVE) {
            btDbvtBroadphase::setAabb(p, aabbMin, aabbMax, dispatcher);
            // Triggers follow their bodies without waking or sleeping: their leaves follow them.
            if (IsTrigger(p)) Rest(p);
            return;
        }
        auto* dp = static_cast<btDbvtProxy*>(p);
        if (dp->stage == STAGECOUNT) {
            // It moves within the fixed tree: leaving it would cost a transfer now and another when
            // the body rests again, for no pairs among the blocks.
            ATTRIBUTE_ALIGNED16(btDbvtVolume) aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
            bool moved = true;
            if (Intersect(dp->leaf->volume, aabb))
                moved = m_sets[1].update(dp->leaf, aabb, btVector3(0, 0, 0), gDbvtMargin);
            else
                m_sets[1].update(dp->leaf, aabb);
            dp->m_aabbMin = aabbMin;
            dp->m_aabbMax = aabbMax;
            if (moved) {
                m_needcleanup = true;
                PairWithActive(p);
            }
            return;
        }
        btVector3 mn = dp->leaf->volume.Mins(), mx = dp->leaf->volume.Maxs();
        m_deferedcollide = true;  // the base moves the leaf without searching the world for pairs
        btDbvtBroadphase::setAabb(p, aabbMin, aabbMax, dispatcher);
        m_deferedcollide = false;
        if (dp->leaf->volume.Mins() != mn || dp->leaf->volume.Maxs() != mx) PairWithActive(p);
    }

    /// After the proxy's group changed: a trigger joins the small tree, anything that is neither a
    /// trigger nor a dynamic body leaves it.
    void GroupChanged(btBroadphaseProxy* p) {
        if (!(p->m_collisionFilterGroup & GROUP_ACTIVE))
            Leave(p);
        else if (IsTrigger(p))
            Rest(p);
    }
    /// The proxy's body fell asleep (or it is a trigger that moved): its leaf goes where it is now.
    void Rest(btBroadphaseProxy* p) {
        ATTRIBUTE_ALIGNED16(btDbvtVolume) v = static_cast<btDbvtProxy*>(p)->leaf->volume;
        if (btDbvtNode* node = NodeOf(p))
            active.update(node, v);
        else
            static_cast<btCollisionObject*>(p->m_clientObject)->setUserPointer(active.insert(v, p));
    }
    /// Adds the pairs the filter allows between a proxy and the dynamic bodies and triggers it meets.
    void PairWithActive(btBroadphaseProxy* p) {
        struct Pairer : btDbvt::ICollide {
            btDbvtProxy* self;
            btOverlappingPairCache* cache;
            void Process(const btDbvtNode* n) override {
                auto* other = static_cast<btDbvtProxy*>(n->data);
                if (other != self && Intersect(self->leaf->volume, other->leaf->volume))
                    cache->addOverlappingPair(self, other);
            }
        } pairer;
        pairer.self = static_cast<btDbvtProxy*>(p);
        pairer.cache = m_paircache;
        if (m_sets[0].m_root) m_sets[0].collideTV(m_sets[0].m_root, pairer.self->leaf->volume, pairer);
        if (active.m_root) active.collideTV(active.m_root, pairer.self->leaf->volume, pairer);
    }

private:
    static bool IsTrigger(const btBroadphaseProxy* p) {
        return static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex2() & OBJ_TRIGGER;
    }
    static btDbvtNode* NodeOf(const btBroadphaseProxy* p) {
        return static_cast<btDbvtNode*>(static_cast<const btCollisionObject*>(p->m_clientObject)->getUserPointer());
    }
    void Leave(btBroadphaseProxy* p) {
        btDbvtNode* node = NodeOf(p);
        if (!node) return;
        active.remove(node);
        static_cast<btCollisionObject*>(p->m_clientObject)->setUserPointer(nullptr);
    }
    btDbvt active;
};

#if BT_THREADSAFE
// The world, its islands and its solver on the physics threads: islands are solved side by side, each
// by a solver of the pool, and the bodies' motion is integrated in slices.
using WorldBase = btDiscreteDynamicsWorldMt;
using IslandManagerBase = btSimulationIslandManagerMt;
using SolverBase = btConstraintSolverPoolMt;

// Contacts of the pairs found on the physics threads. Manifolds are made and let go there, and the
// world's list of them changes afterwards, in the order one thread would have changed it (pair by
// pair): the list, and the order in which the solver meets contacts, are those of a step on one
// thread, so a step gives the same result at any thread count.
class ParallelDispatcher : public PooledDispatcher {
public:
    using PooledDispatcher::PooledDispatcher;

    // The pools are the dispatcher's own: pairs dispatched side by side take turns at them.
    void* allocateCollisionAlgorithm(int size) override {
        if (!m_batching) return PooledDispatcher::allocateCollisionAlgorithm(size);
        std::lock_guard<std::mutex> lock(m_mutex);
        return PooledDispatcher::allocateCollisionAlgorithm(size);
    }
    void freeCollisionAlgorithm(void* ptr) override {
        if (!m_batching) return PooledDispatcher::freeCollisionAlgorithm(ptr);
        std::lock_guard<std::mutex> lock(m_mutex);
        PooledDispatcher::freeCollisionAlgorithm(ptr);
    }

    btPersistentManifold* getNewManifold(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!m_batching) return PooledDispatcher::getNewManifold(a, b);
        std::lock_guard<std::mutex> lock(m_mutex);
        btPersistentManifold* m = PooledDispatcher::getNewManifold(a, b);
        m_manifoldsPtr.pop_back();  // joins in order once the dispatch is over
        m_changes.push_back({t_pair, m, true});
        return m;
    }
    void releaseManifold(btPersistentManifold* m) override {
        if (!m_batching) {
            PooledDispatcher::releaseManifold(m);
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_changes.push_back({t_pair, m, false});
    }
    void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                   btDispatcher*) override {
        int n = cache->getNumOverlappingPairs();
        if (n < PARALLEL_PAIRS) {
            btCollisionDispatcher::dispatchAllCollisionPairs(cache, info, this);
            return;
        }
        struct Pairs : btIParallelForBody {
            btBroadphasePair* pairs;
            btNearCallback near;
            btCollisionDispatcher* dispatcher;
            const btDispatcherInfo* info;
            void forLoop(int b, int e) const override {
                for (int i = b; i < e; ++i) {
                    t_pair = i;
                    near(pairs[i], *dispatcher, *info);
                }
            }
        } body;
        body.pairs = cache->getOverlappingPairArrayPtr();
        body.near = getNearCallback();
        body.dispatcher = this;
        body.info = &info;
        m_batching = true;
        btParallelFor(0, n, PAIR_GRAIN, body);
        m_batching = false;
        if (!m_changes.empty()) Replay();
    }

private:
    // Fewer pairs are dispatched here: handing them out would cost more than it saves.
    static constexpr int PARALLEL_PAIRS = 512;
    static constexpr int PAIR_GRAIN = 64;
    struct Change {
        int pair;
        btPersistentManifold* manifold;
        bool made;
    };
    static inline thread_local int t_pair = 0;

    void Replay() {
        // The changes of one pair come from one thread in the order it made them: a stable sort
        // by pair keeps that order.
        std::stable_sort(m_changes.begin(), m_changes.end(),
                         [](const Change& x, const Change& y) { return x.pair < y.pair; });
        for (const Change& c : m_changes) {
            if (c.made) {
                c.manifold->m_index1a = m_manifoldsPtr.size();
                m_manifoldsPtr.push_back(c.manifold);
            } else {
                PooledDispatcher::releaseManifold(c.manifold);
            }
        }
        m_changes.clear();
    }

    std::mutex m_mutex;
    bool m_batching = false;
    std::vector<Change> m_changes;
};

#else
using WorldBase = btDiscreteDynamicsWorld;
using IslandManagerBase = btSimulationIslandManager;
using SolverBase = btSequentialImpulseConstraintSolver;
using ParallelDispatcher = PooledDispatcher;
#endif

// Island building over the moving bodies only: objects at rest keep island tag -1 from when they
// came to rest, so a town of resting blocks adds nothing to the per-step walk.
class RestAwareIslandManager : public IslandManagerBase {
public:
    btAlignedObjectArray<btRigidBody*>* bodies = nullptr;

    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        int index = 0;
        for (int i = 0; i < bodies->size(); ++i) {
            btRigidBody* b = (*bodies)[i];
            if (!b->isStaticOrKinematicObject()) b->setIslandTag(index++);
            b->setCompanionId(-1);
            b->setHitFraction(1);
        }
        initUnionFind(index);
        findUnions(dispatcher, world);
    }
    void storeIslandActivationState(btCollisionWorld*) override {
        int index = 0;
        for (int i = 0; i < bodies->size(); ++i) {
            btRigidBody* b = (*bodies)[i];
            if (!b->isStaticOrKinematicObject()) {
                b->setIslandTag(getUnionFind().find(index));
                getUnionFind().getElement(index).m_sz = b->getWorldArrayIndex();
                b->setCompanionId(-1);
                ++index;
            } else {
                b->setIslandTag(-1);
                b->setCompanionId(-2);
            }
        }
    }

#if BT_THREADSAFE
    // The islands meet their bodies and contacts as on one thread: bodies that a moving kinematic
    // body touches wake before the islands are checked for sleep, and each island takes its manifolds
    // in the order of one sort of them all by island.
    void addBodiesToIslands(btCollisionWorld* world) override {
        m_sorted.resize(0);
        btDispatcher* d = world->getDispatcher();
        for (int i = 0, n = d->getNumManifolds(); i < n; ++i) {
            btPersistentManifold* m = d->getManifoldByIndexInternal(i);
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (a->getActivationState() == ISLAND_SLEEPING && b->getActivationState() == ISLAND_SLEEPING) continue;
            if (a->isKinematicObject() && a->getActivationState() != ISLAND_SLEEPING && a->hasContactResponse())
                b->activate();
            if (b->isKinematicObject() && b->getActivationState() != ISLAND_SLEEPING && b->hasContactResponse())
                a->activate();
            if (d->needsResponse(a, b)) m_sorted.push_back(m);
        }
        m_sorted.quickSort(ByIsland());
        IslandManagerBase::addBodiesToIslands(world);
    }
    void addManifoldsToIslands(btDispatcher*) override {
        for (int i = 0; i < m_sorted.size(); ++i)
            if (Island* island = getIsland(IslandOf(m_sorted[i]))) island->manifoldArray.push_back(m_sorted[i]);
    }

    // Islands go to the threads when there are several and they hold enough bodies to share.
    static void DispatchIslands(btAlignedObjectArray<Island*>* islands, const SolverParams& params) {
        int bodies = 0;
        for (int i = 0; i < islands->size(); ++i) bodies += (*islands)[i]->bodyArray.size();
        if (islands->size() < 2 || bodies < PARALLEL_ISLAND_BODIES)
            serialIslandDispatch(islands, params);
        else
            parallelIslandDispatch(islands, params);
    }
    static constexpr int PARALLEL_ISLAND_BODIES = 256;

private:
    static int IslandOf(const btPersistentManifold* m) {
        int tag = m->getBody0()->getIslandTag();
        return tag >= 0 ? tag : m->getBody1()->getIslandTag();
    }
    struct ByIsland {
        bool operator()(const btPersistentManifold* x, const btPersistentManifold* y) const {
            return IslandOf(x) < IslandOf(y);
        }
    };
    btAlignedObjectArray<btPersistentManifold*> m_sorted;
#endif
};

// The discrete world with per-step walks limited to the bodies that can move, and O(1) removal.
class RestAwareWorld : public WorldBase {
public:
    RestAwareWorld(btDispatcher* d, btBroadphaseInterface* b, SolverBase* s, btCollisionConfiguration* c)
#if BT_THREADSAFE
        : WorldBase(d, b, s, nullptr, c) {
#else
        : WorldBase(d, b, s, c) {
#endif
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        void* mem = btAlignedAlloc(sizeof(RestAwareIslandManager), 16);
        auto* islands = new (mem) RestAwareIslandManager();
        islands->bodies = &m_nonStaticRigidBodies;
#if BT_THREADSAFE
        islands->setMinimumSolverBatchSize(m_solverInfo.m_minimumSolverBatchSize);
        islands->setIslandDispatchFunction(&RestAwareIslandManager::DispatchIslands);
#endif
        m_islandManager = islands;
        m_ownsIslandManager = true;
        setForceUpdateAllAabbs(false);
    }
#if BT_THREADSAFE
    // One thread: the contacts a sweep predicts join the list in the order of the bodies.
    void createPredictiveContacts(btScalar timeStep) override {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
    }
    // The bodies' motion goes to the threads only when there is enough of it to share.
    void predictUnconstraintMotion(btScalar timeStep) override {
        if (m_nonStaticRigidBodies.size() < PARALLEL_BODIES)
            btDiscreteDynamicsWorld::predictUnconstraintMotion(timeStep);
        else
            WorldBase::predictUnconstraintMotion(timeStep);
    }
    void integrateTransforms(btScalar timeStep) override {
        if (m_nonStaticRigidBodies.size() < PARALLEL_BODIES)
            btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        else
            WorldBase::integrateTransforms(timeStep);
    }
    static constexpr int PARALLEL_BODIES = 512;
#endif

    btAlignedObjectArray<btRigidBody*>& MovingBodies() { return m_nonStaticRigidBodies; }
    bool IsMoving(const btRigidBody* body) const { return body->getUserIndex3() >= 0; }
    /// Joins or leaves the per-step walks in place (the body stays in the broadphase).
    void AddMoving(btRigidBody* body) {
        if (IsMoving(body)) return;
        body->setUserIndex3(m_nonStaticRigidBodies.size());
        m_nonStaticRigidBodies.push_back(body);
    }
    void RemoveMoving(btRigidBody* body) {
        int i = body->getUserIndex3();
        int n = m_nonStaticRigidBodies.size();
        if (i >= 0 && i < n && m_nonStaticRigidBodies[i] == body) {
            m_nonStaticRigidBodies[i] = m_nonStaticRigidBodies[n - 1];
            m_nonStaticRigidBodies[i]->setUserIndex3(i);
            m_nonStaticRigidBodies.pop_back();
        } else if (i >= 0) {
            m_nonStaticRigidBodies.remove(body);
        }
        body->setUserIndex3(-1);
        body->setIslandTag(-1);
        body->setCompanionId(-2);
    }

    void addRigidBody(btRigidBody* body, int group, int mask) override {
        int before = m_nonStaticRigidBodies.size();
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        body->setUserIndex3(m_nonStaticRigidBodies.size() > before ? before : -1);
        if (body->isStaticOrKinematicObject()) {
            body->setIslandTag(-1);
            body->setCompanionId(-2);
        }
    }
    void removeRigidBody(btRigidBody* body) override {
        RemoveMoving(body);
        btCollisionWorld::removeCollisionObject(body);
    }
    void removeCollisionObject(btCollisionObject* object) override {
        if (btRigidBody* body = btRigidBody::upcast(object))
            removeRigidBody(body);
        else
            btCollisionWorld::removeCollisionObject(object);
    }

protected:
    void saveKinematicState(btScalar dt) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            if (b->isKinematicObject() && b->getActivationState() != ISLAND_SLEEPING)
                b->saveKinematicState(dt);
        }
    }

public:
    void updateAabbs() override {
#if BT_THREADSAFE
        if (m_nonStaticRigidBodies.size() >= PARALLEL_BODIES) {
            UpdateAabbsShared();
            return;
        }
#endif
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            if (b->isActive()) updateSingleAabb(b);
        }
    }

#if BT_THREADSAFE
private:
    // Bullet's bounds of each awake body (updateSingleAabb's) on the threads, then the broadphase
    // takes them in order on this one.
    void UpdateAabbsShared() {
        int n = m_nonStaticRigidBodies.size();
        m_bounds.resize(size_t(n) * 2);
        struct Bounds : btIParallelForBody {
            RestAwareWorld* world;
            void forLoop(int b, int e) const override {
                const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
                bool continuous = world->getDispatchInfo().m_useContinuous;
                for (int i = b; i < e; ++i) {
                    btRigidBody* body = world->m_nonStaticRigidBodies[i];
                    if (!body->isActive()) continue;
                    btVector3 mn, mx;
                    body->getCollisionShape()->getAabb(body->getWorldTransform(), mn, mx);
                    mn -= margin;
                    mx += margin;
                    if (continuous && !body->isStaticOrKinematicObject()) {
                        btVector3 mn2, mx2;
                        body->getCollisionShape()->getAabb(body->getInterpolationWorldTransform(), mn2, mx2);
                        mn2 -= margin;
                        mx2 += margin;
                        mn.setMin(mn2);
                        mx.setMax(mx2);
                    }
                    world->m_bounds[size_t(i) * 2] = mn;
                    world->m_bounds[size_t(i) * 2 + 1] = mx;
                }
            }
        } bounds;
        bounds.world = this;
        btParallelFor(0, n, 64, bounds);
        for (int i = 0; i < n; ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isActive()) continue;
            const btVector3& mn = m_bounds[size_t(i) * 2];
            const btVector3& mx = m_bounds[size_t(i) * 2 + 1];
            if ((mx - mn).length2() < btScalar(1e12))
                m_broadphasePairCache->setAabb(body->getBroadphaseHandle(), mn, mx, m_dispatcher1);
            else
                updateSingleAabb(body);  // Bullet's handling of a body gone far astray
        }
    }
    std::vector<btVector3> m_bounds;
#endif
};

struct MeshStorage {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<MeshStorage> mesh;
    float volume = 1;
};

/// Bullet's form of a shape definition, with its volume (for splitting a compound's mass).
BuiltShape BuildShape(const ShapeDef& def);

// Every collision object whose broadphase bounds meet a box.
struct GatherObjects : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*> found;
    bool process(const btBroadphaseProxy* p) override {
        found.push_back(static_cast<btCollisionObject*>(p->m_clientObject));
        return true;
    }
};

// Whether a contact test found the two objects touching or overlapping.
struct TouchTest : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) touching = true;
        return 0;
    }
};

struct ContactPairState {
    uint32_t genA = 0, genB = 0;
    uint32_t bodyA = 0, bodyB = 0;
    uint32_t count = 0;
    bool stay = false;  // either side wants stay events
    btVector3 impulse{0, 0, 0};  // on a, summed over the pair's points
    PhysicsContactPoint points[MAX_PAIR_POINTS];
};

struct TriggerPairState {
    uint32_t genA = 0, genB = 0;
    bool stay = false;
};

inline uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

}  // namespace physics_detail

using namespace physics_detail;

struct PhysicsWorld::Impl {
    struct Collider {
        uint32_t generation = 1;
        bool alive = false;
        uint32_t body = 0;
        BuiltShape built;
        ShapeType type = ShapeType::Box;
        btTransform local = btTransform::getIdentity();
        bool trigger = false;
        std::unique_ptr<btCollisionObject> triggerObject;
        float friction = 0.6f, bounciness = 0;
        int layer = 0;
        uint64_t userData = 0;
        int child = -1;  // index in the body's compound, -1 when the body's shape is this one
        uint32_t solidSlot = 0;  // index in the body's solids
    };
    struct Body {
        uint32_t generation = 1;
        bool alive = false;
        std::unique_ptr<btRigidBody> rb;
        BodyType type = BodyType::Static;
        bool moving = false;  // kinematic, currently simulated as moving
        bool movedThisStep = false;
        int idleSteps = 0;
        float mass = 1;
        btVector3 inertia{1, 1, 1};
        std::vector<uint32_t> solids;
        std::vector<uint32_t> triggers;
        std::unique_ptr<btCompoundShape> compound;
        btTransform com = btTransform::getIdentity();  // body origin -> centre-of-mass frame
        bool hasCom = false;
        bool shapeDirty = false;
        int layer = 0;
        bool detect = true, report = false, reportStay = false, useGravity = true;
        bool continuous = false;
        bool restKnown = false;  // dynamic and asleep: the broadphase's small tree has its leaf
        bool reshaped = false;  // its shape changed: the algorithms of its pairs are stale
        bool boundsDirty = false;  // compound children moved in place
        float linearDamping = 0, angularDamping = 0.05f;
        uint64_t userData = 0;
        btTransform prevTransform;
        uint64_t prevStep = 0;
        btVector3 prevVelocity{0, 0, 0};  // before the last step, for the speed at which contacts began
        uint64_t velocityStep = 0;
        float minExtent = 0;
        bool StaticClass() const {
            return type == BodyType::Static || (type == BodyType::Kinematic && !moving);
        }
    };

    // Manifolds and collision algorithms come from pools that grow with a smash (thousands of freed
    // blocks make their pairs in one step) and give memory back as it settles (PooledDispatcher);
    // the configuration's own pools, resident in full from the start, are left at one element.
    btDefaultCollisionConfiguration config{[] {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 1;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1;
        return info;
    }()};
    ParallelDispatcher dispatcher{&config};
    BatchedPairCache pairCache;
    ActivePairBroadphase broadphase{&pairCache};
#if BT_THREADSAFE
    SolverBase solver{PhysicsThreads::MAX_THREADS};
#else
    SolverBase solver;
#endif
    std::unique_ptr<RestAwareWorld> world;
    LayerPairFilter filter;
    btEmptyShape emptyShape;
    uint32_t layerMasks[LAYER_COUNT];
    bool filterDirty = false;

    std::vector<Body> bodies;
    std::vector<uint32_t> freeBodies;
    std::vector<Collider> colliders;
    std::vector<uint32_t> freeColliders;
    std::vector<uint32_t> dirtyBodies;
    std::vector<BuiltShape> graveyard;  // shapes of removed colliders, freed once no body uses them
    std::vector<std::unique_ptr<btCompoundShape>> compoundGraveyard;
    // Destroyed bodies and triggers, still in the broadphase until the next step takes them out.
    std::vector<std::unique_ptr<btCollisionObject>> doomed;
    std::vector<uint32_t> reshapedBodies;
    std::vector<uint32_t> dirtyBounds;
    bool pairsDirty = false;  // some pairs may fail the filter now, or have stale algorithms
    size_t bodyCount = 0;
    size_t reportingBodies = 0;
    size_t triggerCount = 0;
    uint64_t stepIndex = 0;

    // Refilled every step: their nodes are pooled (the iteration order is the standard map's).
    template <typename V>
    using PairMap = std::unordered_map<uint64_t, V, std::hash<uint64_t>, std::equal_to<uint64_t>,
                                       physics_detail::NodePool<std::pair<const uint64_t, V>>>;
    PairMap<ContactPairState> contactPrev, contactCur;
    PairMap<TriggerPairState> triggerPrev, triggerCur;
    std::vector<PhysicsContactEvent> contactEvents;
    std::vector<PhysicsContactPoint> contactPoints;
    std::vector<PhysicsTriggerEvent> triggerEvents;
    std::vector<PhysicsBodyId> movedBodies;

    Impl() {
        PhysicsThreads::EnsureConfigured();
        std::fill(std::begin(layerMasks), std::end(layerMasks), ALL_LAYERS);
        filter.masks = layerMasks;
        world = std::make_unique<RestAwareWorld>(&dispatcher, &broadphase, &solver, &config);
        world->getPairCache()->setOverlapFilterCallback(&filter);
        world->setGravity(btVector3(0, -9.81f, 0));
    }
    ~Impl() {
        // Everything goes: one pass drops every pair (and its algorithm) while the proxies live.
        struct All : btOverlapCallback {
            bool processOverlap(btBroadphasePair&) override { return true; }
        } all;
        pairCache.processAllOverlappingPairs(&all, &dispatcher);
        pairCache.skipScans = true;
        for (Body& b : bodies)
            if (b.alive && b.rb->isInWorld()) world->removeRigidBody(b.rb.get());
        for (Collider& c : colliders)
            if (c.alive && c.triggerObject) world->removeCollisionObject(c.triggerObject.get());
        for (auto& o : doomed) world->removeCollisionObject(o.get());
        pairCache.skipScans = false;
    }

    Body* GetBody(PhysicsBodyId id) {
        if (id.index >= bodies.size()) return nullptr;
        Body& b = bodies[id.index];
        return b.alive && b.generation == id.generation ? &b : nullptr;
    }
    const Body* GetBody(PhysicsBodyId id) const { return const_cast<Impl*>(this)->GetBody(id); }
    Collider* GetCollider(PhysicsColliderId id) {
        if (id.index >= colliders.size()) return nullptr;
        Collider& c = colliders[id.index];
        return c.alive && c.generation == id.generation ? &c : nullptr;
    }
    PhysicsBodyId BodyIdOf(uint32_t slot) const { return {slot, bodies[slot].generation}; }
    PhysicsColliderId ColliderIdOf(uint32_t slot) const { return {slot, colliders[slot].generation}; }

    btTransform PivotTransform(const Body& b) const {
        const btTransform& t = b.rb->getWorldTransform();
        return b.hasCom ? t * b.com.inverse() : t;
    }
    btTransform BodyTransformFor(const Body& b, const btTransform& pivot) const {
        return b.hasCom ? pivot * b.com : pivot;
    }

    int GroupOf(const Body& b) const {
        int g = ClampLayer(b.layer) | GROUP_ANY;
        if (b.StaticClass()) g |= GROUP_STATIC;
        if (!b.detect) g |= GROUP_NO_PAIRS;
        if (b.type == BodyType::Dynamic) g |= GROUP_ACTIVE;
        return g;
    }
    int TriggerGroup(const Body& b, const Collider& c) const {
        int g = ClampLayer(c.layer) | GROUP_ANY | GROUP_ACTIVE;
        if (b.StaticClass()) g |= GROUP_STATIC;
        if (!b.detect) g |= GROUP_NO_PAIRS;
        return g;
    }

    // Sets Bullet's flags and mass for the body's type (Retype keeps the world's lists in step).
    void ApplyType(Body& b) {
        btRigidBody* rb = b.rb.get();
        int flags = rb->getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (b.type == BodyType::Dynamic) {
            rb->setMassProps(b.mass, b.inertia);
            rb->setCollisionFlags(flags);
            rb->updateInertiaTensor();
            rb->forceActivationState(ACTIVE_TAG);
            rb->setDeactivationTime(0);
        } else {
            rb->setMassProps(0, btVector3(0, 0, 0));
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
            if (b.type == BodyType::Kinematic && b.moving) {
                rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
                rb->forceActivationState(DISABLE_DEACTIVATION);
            } else {
                rb->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
                rb->forceActivationState(ISLAND_SLEEPING);
            }
        }
        if (b.useGravity) {
            rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        } else {
            rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb->setGravity(btVector3(0, 0, 0));
        }
        rb->setDamping(b.linearDamping, b.angularDamping);
    }

    void Insert(Body& b) {
        world->addRigidBody(b.rb.get(), GroupOf(b), -1);
        for (uint32_t ci : b.triggers) {
            Collider& c = colliders[ci];
            world->addCollisionObject(c.triggerObject.get(), TriggerGroup(b, c), -1);
            c.triggerObject->setIslandTag(-1);
            c.triggerObject->setCompanionId(-2);
        }
    }
    // Leaves the world at the start of the next step, with the removals of that step.
    void Doom(std::unique_ptr<btCollisionObject> o) {
        btCollisionObject* raw = o.get();
        if (btRigidBody* rb = btRigidBody::upcast(raw)) world->RemoveMoving(rb);
        raw->setUserIndex(-1);
        raw->setUserIndex2(0);
        if (btBroadphaseProxy* p = raw->getBroadphaseHandle()) p->m_collisionFilterGroup |= GROUP_DOOMED;
        doomed.push_back(std::move(o));
        pairsDirty = true;
    }
    // Applies the body's type, detect flag and layer in place: flags, the world's walks and the proxy
    // groups change; pairs that became possible are added now, pairs that ended go at the next step.
    void Retype(Body& b);
    // Adds the pairs the filter allows between the object's proxy and those its bounds touch.
    void AddPairs(btCollisionObject* o);
    // Once per step when something changed: drops pairs that the filter no longer allows, frees the
    // stale algorithms of reshaped bodies and takes destroyed objects out of the broadphase.
    void SettlePairs();
    void ApplyContinuous(Body& b);

    void MarkDirty(uint32_t bodySlot) {
        Body& b = bodies[bodySlot];
        if (!b.shapeDirty) {
            b.shapeDirty = true;
            dirtyBodies.push_back(bodySlot);
        }
    }

    void RebuildShape(uint32_t slot) {
        Body& b = bodies[slot];
        b.shapeDirty = false;
        btTransform pivot = PivotTransform(b);
        btRigidBody* rb = b.rb.get();
        // The old compound may still be referenced by pair algorithms until the pairs settle.
        if (b.compound) compoundGraveyard.push_back(std::move(b.compound));
        b.hasCom = false;
        b.com.setIdentity();
        btCollisionShape* shape = &emptyShape;
        btVector3 inertia(1, 1, 1);
        for (uint32_t ci : b.solids) colliders[ci].child = -1;
        float friction = 0.6f, bounciness = 0;
        if (!b.solids.empty()) {
            const Collider& first = colliders[b.solids[0]];
            friction = first.friction;
            bounciness = first.bounciness;
        }
        bool single = b.solids.size() == 1 && colliders[b.solids[0]].local == btTransform::getIdentity();
        if (single) {
            shape = colliders[b.solids[0]].built.shape.get();
            if (shape->isConvex() || shape->isCompound()) shape->calculateLocalInertia(b.mass, inertia);
        } else if (!b.solids.empty()) {
            auto staging = std::make_unique<btCompoundShape>(false, int(b.solids.size()));
            std::vector<btScalar> masses;
            float totalVolume = 0;
            for (uint32_t ci : b.solids) totalVolume += colliders[ci].built.volume;
            for (uint32_t ci : b.solids) {
                staging->addChildShape(colliders[ci].local, colliders[ci].built.shape.get());
                masses.push_back(b.mass * colliders[ci].built.volume / std::max(totalVolume, 1e-9f));
            }
            btTransform principal;
            btVector3 principalInertia;
            staging->calculatePrincipalAxisTransform(masses.data(), principal, principalInertia);
            b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8, int(b.solids.size()));
            btTransform toCom = principal.inverse();
            for (size_t i = 0; i < b.solids.size(); ++i) {
                Collider& c = colliders[b.solids[i]];
                b.compound->addChildShape(toCom * c.local, c.built.shape.get());
                c.child = int(i);
            }
            b.com = principal;
            b.hasCom = true;
            inertia = principalInertia;
            for (int k = 0; k < 3; ++k)
                if (!(inertia[k] > 1e-9f)) inertia[k] = 1e-9f;
            shape = b.compound.get();
        } else {
            float r = 0.5f;
            inertia = btVector3(1, 1, 1) * (0.4f * b.mass * r * r);
        }
        b.inertia = inertia;
        rb->setCollisionShape(shape);
        rb->setFriction(friction);
        rb->setRestitution(bounciness);
        btTransform t = BodyTransformFor(b, pivot);
        rb->setWorldTransform(t);
        rb->setInterpolationWorldTransform(t);
        ApplyType(b);
        if (rb->getBroadphaseHandle()) {
            world->updateSingleAabb(rb);
            if (!b.reshaped) reshapedBodies.push_back(slot);
            b.reshaped = true;
            pairsDirty = true;
        }
        // The smallest extent decides when a step is long enough to jump over a thin trigger.
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 s = mx - mn;
        b.minExtent = b.solids.empty() ? 0 : std::max(0.0f, std::min({s.x(), s.y(), s.z()}));
        ApplyContinuous(b);
        UpdateTriggers(b);
    }

    void FlushShapes() {
        if (!dirtyBounds.empty()) FlushBounds();
        if (dirtyBodies.empty()) return;
        std::vector<uint32_t> pending;
        pending.swap(dirtyBodies);
        for (uint32_t slot : pending)
            if (bodies[slot].alive && bodies[slot].shapeDirty) RebuildShape(slot);
    }

    void FlushBounds() {
        std::vector<uint32_t> pending;
        pending.swap(dirtyBounds);
        for (uint32_t slot : pending) {
            Body& b = bodies[slot];
            if (!b.alive || !b.boundsDirty) continue;
            b.boundsDirty = false;
            if (!b.compound) continue;
            b.compound->recalculateLocalAabb();
            if (b.rb->getBroadphaseHandle()) world->updateSingleAabb(b.rb.get());
            if (b.type == BodyType::Dynamic)
                b.rb->activate(true);
            else
                WakeAround(b.rb.get());
        }
    }

    void UpdateTriggers(Body& b) {
        if (b.triggers.empty()) return;
        btTransform pivot = PivotTransform(b);
        for (uint32_t ci : b.triggers) {
            Collider& c = colliders[ci];
            c.triggerObject->setWorldTransform(pivot * c.local);
            if (c.triggerObject->getBroadphaseHandle()) world->updateSingleAabb(c.triggerObject.get());
        }
    }

    // Bodies asleep around a resting body that was moved would otherwise hang in the air.
    void WakeAround(const btCollisionObject* obj) {
        btVector3 mn, mx;
        obj->getCollisionShape()->getAabb(obj->getWorldTransform(), mn, mx);
        struct Waker : btBroadphaseAabbCallback {
            bool process(const btBroadphaseProxy* p) override {
                auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
                if (!o->isStaticOrKinematicObject() && o->getActivationState() == ISLAND_SLEEPING)
                    o->activate(true);
                return true;
            }
        } waker;
        broadphase.aabbTest(mn, mx, waker);
    }

    // Which collider of collision object `obj` a manifold point (child index) belongs to, or -1.
    int64_t ColliderOfObject(const btCollisionObject* obj, int childIndex) const {
        if (obj->getUserIndex() < 0) return -1;  // destroyed, leaving at the next step
        if (obj->getUserIndex2() & OBJ_TRIGGER) return obj->getUserIndex();
        const Body& b = bodies[uint32_t(obj->getUserIndex())];
        if (b.solids.empty()) return -1;
        if (b.compound) {
            if (childIndex >= 0 && size_t(childIndex) < b.solids.size()) return b.solids[size_t(childIndex)];
            return b.solids[0];
        }
        return b.solids[0];
    }

    // The solver has already stopped bodies that hit something: report the speed they came in with.
    btVector3 VelocityBeforeStep(uint32_t slot) const {
        const Body& b = bodies[slot];
        if (b.type != BodyType::Dynamic) return b.rb->getLinearVelocity();
        return b.prevStep == stepIndex ? b.prevVelocity : b.rb->getLinearVelocity();
    }

    void ScanManifolds();
    void DetectPassThrough();
    void Diff();
    void RefreshFilters();
};

}  // namespace eng
