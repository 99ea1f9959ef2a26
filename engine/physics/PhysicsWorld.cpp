#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/FreeSlots.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace eng {

namespace {

// Broadphase proxy group bits: the low five bits carry the layer.
constexpr int GROUP_LAYER_BITS = 31;
constexpr int GROUP_STATIC = 32;    // does not move by itself: never paired with another such proxy
constexpr int GROUP_NO_PAIRS = 64;  // collisions switched off
// Collision object flags kept in the user index 2, read while scanning manifolds.
constexpr int OBJ_TRIGGER = 1;
constexpr int OBJ_REPORT = 2;

// A kinematic body that was not moved for this many steps goes back to rest.
constexpr int KINEMATIC_REST_STEPS = 25;
constexpr float RAY_INFINITY = 1.0e5f;
constexpr size_t MAX_PAIR_POINTS = 4;

btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion Bt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
Vector3 Eng(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quaternion Eng(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
btTransform Pose(Vector3 p, Quaternion q) {
    return btTransform(Bt(q.Normalized()), Bt(p));
}

int ClampLayer(int layer) {
    return layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

// Filters broadphase pairs by the layer matrix; bodies at rest never pair with each other.
struct LayerPairFilter : btOverlapFilterCallback {
    const uint32_t* masks = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        int g0 = p0->m_collisionFilterGroup, g1 = p1->m_collisionFilterGroup;
        if (g0 & g1 & GROUP_STATIC) return false;
        if ((g0 | g1) & GROUP_NO_PAIRS) return false;
        return (masks[g0 & GROUP_LAYER_BITS] >> (g1 & GROUP_LAYER_BITS)) & 1u;
    }
};

// Island building over the moving bodies only: objects at rest keep island tag -1 from when they
// came to rest, so a town of resting blocks adds nothing to the per-step walk.
class RestAwareIslandManager : public btSimulationIslandManager {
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
};

// The discrete world with per-step walks limited to the bodies that can move, and O(1) removal.
class RestAwareWorld : public btDiscreteDynamicsWorld {
public:
    RestAwareWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                   btCollisionConfiguration* c)
        : btDiscreteDynamicsWorld(d, b, s, c) {
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        void* mem = btAlignedAlloc(sizeof(RestAwareIslandManager), 16);
        auto* islands = new (mem) RestAwareIslandManager();
        islands->bodies = &m_nonStaticRigidBodies;
        m_islandManager = islands;
        m_ownsIslandManager = true;
        setForceUpdateAllAabbs(false);
    }

    btAlignedObjectArray<btRigidBody*>& MovingBodies() { return m_nonStaticRigidBodies; }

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
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            if (b->isActive()) updateSingleAabb(b);
        }
    }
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

BuiltShape BuildShape(const ShapeDef& def) {
    BuiltShape out;
    constexpr float MIN_SIZE = 1e-4f;
    switch (def.type) {
        case ShapeType::Box: {
            Vector3 h(std::max(std::fabs(def.halfExtents.x), MIN_SIZE),
                      std::max(std::fabs(def.halfExtents.y), MIN_SIZE),
                      std::max(std::fabs(def.halfExtents.z), MIN_SIZE));
            auto box = std::make_unique<btBoxShape>(Bt(h));
            // Thin boxes need a margin below their half size or they swell.
            float m = std::min({0.04f, h.x * 0.5f, h.y * 0.5f, h.z * 0.5f});
            if (m < 0.04f) {
                box = std::make_unique<btBoxShape>(Bt(h));
                box->setMargin(m);
                box->setImplicitShapeDimensions(Bt(h) - btVector3(m, m, m));
            }
            out.volume = 8 * h.x * h.y * h.z;
            out.shape = std::move(box);
            break;
        }
        case ShapeType::Sphere: {
            float r = std::max(std::fabs(def.radius), MIN_SIZE);
            out.shape = std::make_unique<btSphereShape>(r);
            out.volume = 4.18879f * r * r * r;
            break;
        }
        case ShapeType::Capsule: {
            float r = std::max(std::fabs(def.radius), MIN_SIZE);
            float mid = std::max(std::fabs(def.height) - 2 * r, 0.0f);
            if (def.axis == 0)
                out.shape = std::make_unique<btCapsuleShapeX>(r, mid);
            else if (def.axis == 2)
                out.shape = std::make_unique<btCapsuleShapeZ>(r, mid);
            else
                out.shape = std::make_unique<btCapsuleShape>(r, mid);
            out.volume = 4.18879f * r * r * r + 3.14159f * r * r * mid;
            break;
        }
        case ShapeType::ConvexHull: {
            auto hull = std::make_unique<btConvexHullShape>();
            if (def.points)
                for (const Vector3& p : *def.points) hull->addPoint(Bt(p), false);
            if (hull->getNumPoints() == 0) hull->addPoint(btVector3(0, 0, 0), false);
            hull->recalcLocalAabb();
            if (hull->getNumPoints() > 64) {
                // Render meshes carry far more points than the hull needs.
                btShapeHull reducer(hull.get());
                reducer.buildHull(hull->getMargin());
                auto reduced = std::make_unique<btConvexHullShape>();
                for (int i = 0; i < reducer.numVertices(); ++i)
                    reduced->addPoint(reducer.getVertexPointer()[i], false);
                reduced->recalcLocalAabb();
                hull = std::move(reduced);
            }
            btVector3 mn, mx;
            hull->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 s = mx - mn;
            out.volume = std::max(0.5f * s.x() * s.y() * s.z(), 1e-6f);
            out.shape = std::move(hull);
            break;
        }
        case ShapeType::TriangleMesh: {
            auto mesh = std::make_unique<MeshStorage>();
            if (def.points)
                for (const Vector3& p : *def.points) {
                    mesh->vertices.push_back(p.x);
                    mesh->vertices.push_back(p.y);
                    mesh->vertices.push_back(p.z);
                }
            size_t nv = def.points ? def.points->size() : 0;
            if (def.indices)
                for (size_t i = 0; i + 2 < def.indices->size(); i += 3) {
                    uint32_t a = (*def.indices)[i], b = (*def.indices)[i + 1], c = (*def.indices)[i + 2];
                    if (a >= nv || b >= nv || c >= nv) continue;  // out-of-range triangles are dropped
                    mesh->indices.push_back(int(a));
                    mesh->indices.push_back(int(b));
                    mesh->indices.push_back(int(c));
                }
            if (mesh->indices.empty()) {
                // Bullet cannot build a tree over nothing: an empty mesh is a point that touches nothing.
                out.shape = std::make_unique<btEmptyShape>();
                out.volume = 1e-6f;
                break;
            }
            mesh->array = std::make_unique<btTriangleIndexVertexArray>(
                int(mesh->indices.size() / 3), mesh->indices.data(), int(3 * sizeof(int)), int(nv),
                mesh->vertices.data(), int(3 * sizeof(btScalar)));
            auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
            btVector3 mn, mx;
            shape->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 s = mx - mn;
            out.volume = std::max(s.x() * s.y() * s.z(), 1e-6f);
            out.shape = std::move(shape);
            out.mesh = std::move(mesh);
            break;
        }
        case ShapeType::Plane: {
            Vector3 n = def.planeNormal.Normalized();
            if (n.SqrMagnitude() < 0.5f) n = Vector3::up();
            out.shape = std::make_unique<btStaticPlaneShape>(Bt(n), 0);
            out.volume = 1;
            break;
        }
    }
    return out;
}

struct ContactPairState {
    uint32_t genA = 0, genB = 0;
    uint32_t bodyA = 0, bodyB = 0;
    uint32_t count = 0;
    PhysicsContactPoint points[MAX_PAIR_POINTS];
};

uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

}  // namespace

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
        bool detect = true, report = false, useGravity = true;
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

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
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
    size_t bodyCount = 0;
    size_t reportingBodies = 0;
    size_t triggerCount = 0;
    uint64_t stepIndex = 0;

    std::unordered_map<uint64_t, ContactPairState> contactPrev, contactCur;
    std::unordered_map<uint64_t, std::pair<uint32_t, uint32_t>> triggerPrev, triggerCur;  // generations
    std::vector<PhysicsContactEvent> contactEvents;
    std::vector<PhysicsContactPoint> contactPoints;
    std::vector<PhysicsTriggerEvent> triggerEvents;
    std::vector<PhysicsBodyId> movedBodies;

    Impl() {
        std::fill(std::begin(layerMasks), std::end(layerMasks), ALL_LAYERS);
        filter.masks = layerMasks;
        world = std::make_unique<RestAwareWorld>(&dispatcher, &broadphase, &solver, &config);
        world->getPairCache()->setOverlapFilterCallback(&filter);
        world->setGravity(btVector3(0, -9.81f, 0));
    }
    ~Impl() {
        for (Body& b : bodies)
            if (b.alive && b.rb->isInWorld()) world->removeRigidBody(b.rb.get());
        for (Collider& c : colliders)
            if (c.alive && c.triggerObject) world->removeCollisionObject(c.triggerObject.get());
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
        int g = ClampLayer(b.layer);
        if (b.StaticClass()) g |= GROUP_STATIC;
        if (!b.detect) g |= GROUP_NO_PAIRS;
        return g;
    }
    int TriggerGroup(const Body& b, const Collider& c) const {
        int g = ClampLayer(c.layer);
        if (b.StaticClass()) g |= GROUP_STATIC;
        if (!b.detect) g |= GROUP_NO_PAIRS;
        return g;
    }

    // Sets Bullet's flags and mass for the body's type; the body must be out of the world.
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
    void Remove(Body& b) {
        world->removeRigidBody(b.rb.get());
        for (uint32_t ci : b.triggers) world->removeCollisionObject(colliders[ci].triggerObject.get());
    }
    // Out and back in: drops the body's pairs, so that filters, flags and shapes take effect.
    void Reinsert(Body& b) {
        Remove(b);
        ApplyType(b);
        Insert(b);
    }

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
        b.compound.reset();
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
        bool inWorld = rb->isInWorld();
        if (inWorld) Remove(b);
        rb->setCollisionShape(shape);
        rb->setFriction(friction);
        rb->setRestitution(bounciness);
        btTransform t = BodyTransformFor(b, pivot);
        rb->setWorldTransform(t);
        rb->setInterpolationWorldTransform(t);
        ApplyType(b);
        if (inWorld) Insert(b);
        // The smallest extent decides when a step is long enough to jump over a thin trigger.
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 s = mx - mn;
        b.minExtent = b.solids.empty() ? 0 : std::max(0.0f, std::min({s.x(), s.y(), s.z()}));
        UpdateTriggers(b);
    }

    void FlushShapes() {
        if (dirtyBodies.empty()) return;
        std::vector<uint32_t> pending;
        pending.swap(dirtyBodies);
        for (uint32_t slot : pending)
            if (bodies[slot].alive && bodies[slot].shapeDirty) RebuildShape(slot);
        graveyard.clear();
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

// ---------------------------------------------------------------- construction

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsBodyId PhysicsWorld::CreateBody(const BodyDef& def) {
    Impl& I = *m_impl;
    uint32_t slot = physics_detail::AcquireSlot(I.bodies, I.freeBodies);
    Impl::Body& b = I.bodies[slot];
    b.alive = true;
    b.type = def.type;
    b.moving = false;
    b.movedThisStep = false;
    b.idleSteps = 0;
    b.mass = std::max(def.mass, 1e-7f);
    b.inertia = btVector3(1, 1, 1) * (0.1f * b.mass);
    b.solids.clear();
    b.triggers.clear();
    b.compound.reset();
    b.com.setIdentity();
    b.hasCom = false;
    b.shapeDirty = false;
    b.layer = ClampLayer(def.layer);
    b.detect = def.detectCollisions;
    b.report = def.reportContacts;
    b.useGravity = def.useGravity;
    b.linearDamping = Mathf::Clamp01(def.linearDamping);
    b.angularDamping = Mathf::Clamp01(def.angularDamping);
    b.userData = def.userData;
    b.minExtent = 0;
    b.prevStep = 0;
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &I.emptyShape);
    info.m_startWorldTransform = Pose(def.position, def.rotation);
    b.rb = std::make_unique<btRigidBody>(info);
    btRigidBody* rb = b.rb.get();
    rb->setUserIndex(int(slot));
    rb->setUserIndex2(b.report ? OBJ_REPORT : 0);
    rb->setUserIndex3(-1);
    rb->setLinearFactor(Bt(def.linearFactor));
    rb->setAngularFactor(Bt(def.angularFactor));
    I.ApplyType(b);
    if (b.type == BodyType::Dynamic) {
        rb->setLinearVelocity(Bt(def.linearVelocity));
        rb->setAngularVelocity(Bt(def.angularVelocity));
    }
    I.Insert(b);
    if (b.useGravity && b.type == BodyType::Dynamic) rb->setGravity(I.world->getGravity());
    if (b.report) ++I.reportingBodies;
    ++I.bodyCount;
    return {slot, b.generation};
}

void PhysicsWorld::DestroyBody(PhysicsBodyId id) {
    Impl& I = *m_impl;
    Impl::Body* b = I.GetBody(id);
    if (!b) return;
    I.Remove(*b);
    for (uint32_t ci : b->solids) {
        Impl::Collider& c = I.colliders[ci];
        c.alive = false;
        ++c.generation;
        c.built = {};
        I.freeColliders.push_back(ci);
    }
    for (uint32_t ci : b->triggers) {
        Impl::Collider& c = I.colliders[ci];
        c.alive = false;
        ++c.generation;
        c.triggerObject.reset();
        c.built = {};
        --I.triggerCount;
        I.freeColliders.push_back(ci);
    }
    if (b->report) --I.reportingBodies;
    b->rb.reset();
    b->compound.reset();
    b->solids.clear();
    b->triggers.clear();
    b->alive = false;
    ++b->generation;
    if (b->generation == 0) b->generation = 1;
    I.freeBodies.push_back(id.index);
    --I.bodyCount;
}

bool PhysicsWorld::IsValid(PhysicsBodyId id) const {
    return m_impl->GetBody(id) != nullptr;
}

// ---------------------------------------------------------------- body state

BodyType PhysicsWorld::Type(PhysicsBodyId id) const {
    const Impl::Body* b = m_impl->GetBody(id);
    return b ? b->type : BodyType::Static;
}

void PhysicsWorld::SetType(PhysicsBodyId id, BodyType type) {
    Impl::Body* b = m_impl->GetBody(id);
    if (!b || b->type == type) return;
    // A released body starts at rest: the velocity Bullet derives for a moved kinematic body includes
    // teleports, which would fling it.
    b->type = type;
    b->moving = false;
    b->idleSteps = 0;
    m_impl->Reinsert(*b);
    if (type == BodyType::Dynamic) {
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
        if (b->useGravity) b->rb->setGravity(m_impl->world->getGravity());
        b->rb->activate(true);
    } else {
        m_impl->WakeAround(b->rb.get());
    }
}

void PhysicsWorld::SetPose(PhysicsBodyId id, Vector3 position, Quaternion rotation) {
    Impl& I = *m_impl;
    Impl::Body* b = I.GetBody(id);
    if (!b) return;
    btTransform t = I.BodyTransformFor(*b, Pose(position, rotation));
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    I.world->updateSingleAabb(b->rb.get());
    I.UpdateTriggers(*b);
    if (b->type == BodyType::Dynamic)
        b->rb->activate(true);
    else
        I.WakeAround(b->rb.get());
}

void PhysicsWorld::MoveKinematic(PhysicsBodyId id, Vector3 position, Quaternion rotation) {
    Impl& I = *m_impl;
    Impl::Body* b = I.GetBody(id);
    if (!b) return;
    if (b->type != BodyType::Kinematic) {
        SetPose(id, position, rotation);
        return;
    }
    if (!b->moving) {
        b->moving = true;
        I.Reinsert(*b);
    }
    b->idleSteps = 0;
    b->movedThisStep = true;
    // The interpolation transform keeps the pose of the last step: Bullet derives the velocity from it.
    b->rb->setWorldTransform(I.BodyTransformFor(*b, Pose(position, rotation)));
}

Vector3 PhysicsWorld::Position(PhysicsBodyId id) const {
    const Impl::Body* b = m_impl->GetBody(id);
    return b ? Eng(m_impl->PivotTransform(*b).getOrigin()) : Vector3();
}
Quaternion PhysicsWorld::Rotation(PhysicsBodyId id) const {
    const Impl::Body* b = m_impl->GetBody(id);
    return b ? Eng(m_impl->PivotTransform(*b).getRotation()) : Quaternion();
}
Vector3 PhysicsWorld::WorldCenterOfMass(PhysicsBodyId id) const {
    m_impl->FlushShapes();
    const Impl::Body* b = m_impl->GetBody(id);
    return b ? Eng(b->rb->getWorldTransform().getOrigin()) : Vector3();
}

float PhysicsWorld::Mass(PhysicsBodyId id) const {
    const Impl::Body* b = m_impl->GetBody(id);
    return b ? b->mass : 0;
}
void PhysicsWorld::SetMass(PhysicsBodyId id, float mass) {
    Impl::Body* b = m_impl->GetBody(id);
    if (!b) return;
    mass = std::max(mass, 1e-7f);
    b->inertia *= mass / b->mass;
    b->mass = mass;
    if (b->type == BodyType::Dynamic) {
        b->rb->setMassProps(mass, b->inertia);
        b->rb->updateInertiaTensor();
    }
}

Vector3 PhysicsWorld::Velocity(PhysicsBodyId id) const {
    const Impl::Body* b = m_impl->GetBody(id);
    return b ? Eng(b->rb->getLinearVelocity()) : Vector3();
}
void PhysicsWorld::SetVelocity(PhysicsBodyId id, Vector3 v) {
    Impl::Body* b = m_impl->GetBody(id);
    if (!b || b->type != BodyType::Dynamic) return;
    b->rb->setLinearVelocity(Bt(v) * b->rb->getLinearFactor());
    if (v.SqrMagnitude() > 0) b->rb->activate(true);
}
Vector3 PhysicsWorld::AngularVelocity(PhysicsBodyId id) const {
    const Impl::Body* b = m_impl->GetBody(id);
    return b ? Eng(b->rb->getAngularVelocity()) : Vector3();
}
void PhysicsWorld::SetAngularVelocity(PhysicsBodyId id, Vector3 w) {
    Impl::Body* b = m_impl->GetBody(id);
    if (!b || b->type != BodyType::Dynamic) return;
    b->rb->setAngularVelocity(Bt(w) * b->rb->getAngularFactor());
    if (w.SqrMagnitude() > 0) b->rb->activate(true);
}
Vector3 PhysicsWorld::PointVelocity(PhysicsBodyId id, Vector3 p) const {
    const Impl::Body* b = m_impl->GetBody(id);
    if (!b) return {};
    return Eng(b->rb->getVelocityInLocalPoint(Bt(p) - b->rb->getWorldTransform().getOrigin()));
}

void PhysicsWorld::AddForce(PhysicsBodyId id, Vector3 f, ForceMode mode) {
    Impl::Body* b = m_impl->GetBody(id);
    if (!b || b->type != BodyType::Dynamic) return;
    btRigidBody* rb = b->rb.get();
    btVector3 v = Bt(f);
    switch (mode) {
        case ForceMode::Force:
            rb->applyCentralForce(v);
            break;
        case ForceMode::Acceleration:
            rb->applyCentralForce(v * b->mass);
            break;
        case ForceMode::Impulse:
            rb->applyCentralImpulse(v);
            break;
        case ForceMode::VelocityChange:
            rb->applyCentralImpulse(v * b->mass);
            break;
    }
    rb->activate(true);
}
void PhysicsWorld::AddForceAtPosition(PhysicsBodyId id, Vector3 f, Vector3 p, ForceMode mode) {
    Impl::Body* b = m_impl->GetBody(id);
    if (!b || b->type != BodyType::Dynamic) return;
    btRigidBody* rb = b->rb.get();
    btVector3 rel = Bt(p) - rb->getWorldTransform().getOrigin();
    btVector3 v = Bt(f);
    switch (mode) {
        case ForceMode::Force:
            rb->applyForce(v, rel);
            break;
        case ForceMode::Acceleration:
            rb->applyForce(v * b->mass, rel);
            break;
        case ForceMode::Impulse:
            rb->applyImpulse(v, rel);
            break;
        case ForceMode::VelocityChange:
            rb->applyImpulse(v * b->mass, rel);
            break;
    }
    rb->activate(true);
}
void PhysicsWorld::AddTorque(PhysicsBodyId id, Vector3 t, ForceMode mode) {
    Impl::Body* b = m_impl->GetBody(id);
    if (!b || b->type != BodyType::Dynamic) return;
    btRigidBody* rb = b->rb.get();
    btVector3 v = Bt(t);
    // Acceleration-like modes ignore the inertia: scale by the world inertia tensor.
    btMatrix3x3 inertiaWorld = rb->getInvInertiaTensorWorld();
    btVector3 invDiag = rb->getInvInertiaDiagLocal();
    bool invertible = invDiag.x() != 0 && invDiag.y() != 0 && invDiag.z() != 0;
    btMatrix3x3 iw = invertible ? inertiaWorld.inverse() : btMatrix3x3::getIdentity();
    switch (mode) {
        case ForceMode::Force:
            rb->applyTorque(v);
            break;
        case ForceMode::Acceleration:
            rb->applyTorque(iw * v);
            break;
        case ForceMode::Impulse:
            rb->applyTorqueImpulse(v);
            break;
        case ForceMode::VelocityChange:
            rb->applyTorqueImpulse(iw * v);
            break;
    }
    rb->activate(true);
}

void PhysicsWorld::SetDamping(PhysicsBodyId id, float linear, float angular) {
    Impl::Body* b = m_impl->GetBody(id);
    if (!b) return;
    b->linearDamping = Mathf::Clamp01(linear);
    b->angularDamping = Mathf::Clamp01(angular);
    b->rb->setDamping(b->linearDamping, b->angularDamping);
}
void PhysicsWorld::SetUseGravity(PhysicsBodyId id, bool use) {
    Impl::Body* b = m_impl->GetBody(id);
    if (!b || b->useGravity == use) return;
    b->useGravity = use;
    btRigidBody* rb = b->rb.get();
    if (use) {
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        if (b->type == BodyType::Dynamic) rb->setGravity(m_impl->world->getGravity());
        rb->activate(true);
    } else {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
}
void PhysicsWorld::SetDetectCollisions(PhysicsBodyId id, bool detect) {
    Impl::Body* b = m_impl->GetBody(id);
    if (!b || b->detect == detect) return;
    b->detect = detect;
    btVector3 v = b->rb->getLinearVelocity(), w = b->rb->getAngularVelocity();
    m_impl->Reinsert(*b);
    if (b->type == BodyType::Dynamic) {
        b->rb->setLinearVelocity(v);
        b->rb->setAngularVelocity(w);
    } else {
        m_impl->WakeAround(b->rb.get());
    }
}
bool PhysicsWorld::DetectCollisions(PhysicsBodyId id) const {
    const Impl::Body* b = m_impl->GetBody(id);
    return b && b->detect;
}
void PhysicsWorld::SetFactors(PhysicsBodyId id, Vector3 linear, Vector3 angular) {
    Impl::Body* b = m_impl->GetBody(id);
    if (!b) return;
    b->rb->setLinearFactor(Bt(linear));
    b->rb->setAngularFactor(Bt(angular));
    if (b->type == BodyType::Dynamic) {
        b->rb->setMassProps(b->mass, b->inertia);
        b->rb->updateInertiaTensor();
    }
}
void PhysicsWorld::SetBodyLayer(PhysicsBodyId id, int layer) {
    Impl::Body* b = m_impl->GetBody(id);
    layer = ClampLayer(layer);
    if (!b || b->layer == layer) return;
    b->layer = layer;
    btBroadphaseProxy* p = b->rb->getBroadphaseHandle();
    if (p) {
        p->m_collisionFilterGroup = m_impl->GroupOf(*b);
        m_impl->world->refreshBroadphaseProxy(b->rb.get());
    }
    // New pairs get contacts only when one side is awake.
    if (b->type == BodyType::Dynamic)
        b->rb->activate(true);
    else
        m_impl->WakeAround(b->rb.get());
}
int PhysicsWorld::BodyLayer(PhysicsBodyId id) const {
    const Impl::Body* b = m_impl->GetBody(id);
    return b ? b->layer : 0;
}
void PhysicsWorld::SetReportContacts(PhysicsBodyId id, bool report) {
    Impl::Body* b = m_impl->GetBody(id);
    if (!b || b->report == report) return;
    b->report = report;
    m_impl->reportingBodies += report ? 1 : size_t(-1);
    b->rb->setUserIndex2(report ? OBJ_REPORT : 0);
}
bool PhysicsWorld::IsSleeping(PhysicsBodyId id) const {
    const Impl::Body* b = m_impl->GetBody(id);
    if (!b) return false;
    if (b->type == BodyType::Dynamic) return b->rb->getActivationState() == ISLAND_SLEEPING;
    return !b->moving;
}
void PhysicsWorld::Sleep(PhysicsBodyId id) {
    Impl::Body* b = m_impl->GetBody(id);
    if (!b || b->type != BodyType::Dynamic) return;
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->setActivationState(ISLAND_SLEEPING);
}
void PhysicsWorld::WakeUp(PhysicsBodyId id) {
    Impl::Body* b = m_impl->GetBody(id);
    if (b && b->type == BodyType::Dynamic) b->rb->activate(true);
}
uint64_t PhysicsWorld::UserData(PhysicsBodyId id) const {
    const Impl::Body* b = m_impl->GetBody(id);
    return b ? b->userData : 0;
}

// ---------------------------------------------------------------- colliders

PhysicsColliderId PhysicsWorld::CreateCollider(PhysicsBodyId bodyId, const ColliderDef& def) {
    Impl& I = *m_impl;
    Impl::Body* b = I.GetBody(bodyId);
    if (!b) return {};
    uint32_t slot = physics_detail::AcquireSlot(I.colliders, I.freeColliders);
    Impl::Collider& c = I.colliders[slot];
    c.alive = true;
    c.body = bodyId.index;
    c.built = BuildShape(def.shape);
    c.type = def.shape.type;
    c.local = Pose(def.localPosition, def.localRotation);
    c.trigger = def.isTrigger;
    c.friction = def.friction;
    c.bounciness = def.bounciness;
    c.layer = ClampLayer(def.layer);
    c.userData = def.userData;
    c.child = -1;
    if (c.trigger) {
        c.triggerObject = std::make_unique<btCollisionObject>();
        btCollisionObject* o = c.triggerObject.get();
        o->setCollisionShape(c.built.shape.get());
        o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        o->forceActivationState(DISABLE_DEACTIVATION);
        o->setUserIndex(int(slot));
        o->setUserIndex2(OBJ_TRIGGER);
        o->setUserIndex3(-1);
        o->setWorldTransform(I.PivotTransform(*b) * c.local);
        o->setIgnoreCollisionCheck(b->rb.get(), true);  // a trigger does not report its own body
        b->triggers.push_back(slot);
        I.world->addCollisionObject(o, I.TriggerGroup(*b, c), -1);
        o->setIslandTag(-1);
        o->setCompanionId(-2);
        ++I.triggerCount;
    } else {
        b->solids.push_back(slot);
        I.MarkDirty(bodyId.index);
    }
    return {slot, c.generation};
}

void PhysicsWorld::DestroyCollider(PhysicsColliderId id) {
    Impl& I = *m_impl;
    Impl::Collider* c = I.GetCollider(id);
    if (!c) return;
    Impl::Body& b = I.bodies[c->body];
    if (c->trigger) {
        I.world->removeCollisionObject(c->triggerObject.get());
        c->triggerObject.reset();
        b.triggers.erase(std::find(b.triggers.begin(), b.triggers.end(), id.index));
        --I.triggerCount;
        c->built = {};
    } else {
        b.solids.erase(std::find(b.solids.begin(), b.solids.end(), id.index));
        // The body's shape still points at this one until the rebuild.
        I.graveyard.push_back(std::move(c->built));
        c->built = {};
        I.MarkDirty(c->body);
    }
    c->alive = false;
    ++c->generation;
    if (c->generation == 0) c->generation = 1;
    I.freeColliders.push_back(id.index);
}

bool PhysicsWorld::IsValid(PhysicsColliderId id) const {
    return m_impl->GetCollider(id) != nullptr;
}
PhysicsBodyId PhysicsWorld::ColliderBody(PhysicsColliderId id) const {
    Impl::Collider* c = m_impl->GetCollider(id);
    return c ? m_impl->BodyIdOf(c->body) : PhysicsBodyId{};
}
bool PhysicsWorld::IsTrigger(PhysicsColliderId id) const {
    Impl::Collider* c = m_impl->GetCollider(id);
    return c && c->trigger;
}
uint64_t PhysicsWorld::UserData(PhysicsColliderId id) const {
    Impl::Collider* c = m_impl->GetCollider(id);
    return c ? c->userData : 0;
}
void PhysicsWorld::SetColliderLocalPose(PhysicsColliderId id, Vector3 p, Quaternion q) {
    Impl& I = *m_impl;
    Impl::Collider* c = I.GetCollider(id);
    if (!c) return;
    btTransform t = Pose(p, q);
    if (t == c->local) return;
    c->local = t;
    if (c->trigger)
        I.UpdateTriggers(I.bodies[c->body]);
    else
        I.MarkDirty(c->body);
}
void PhysicsWorld::SetColliderLayer(PhysicsColliderId id, int layer) {
    Impl& I = *m_impl;
    Impl::Collider* c = I.GetCollider(id);
    layer = ClampLayer(layer);
    if (!c || c->layer == layer) return;
    c->layer = layer;
    if (c->trigger && c->triggerObject->getBroadphaseHandle()) {
        c->triggerObject->getBroadphaseHandle()->m_collisionFilterGroup =
            I.TriggerGroup(I.bodies[c->body], *c);
        I.world->refreshBroadphaseProxy(c->triggerObject.get());
    }
}
void PhysicsWorld::SetColliderMaterial(PhysicsColliderId id, float friction, float bounciness) {
    Impl& I = *m_impl;
    Impl::Collider* c = I.GetCollider(id);
    if (!c) return;
    c->friction = friction;
    c->bounciness = bounciness;
    Impl::Body& b = I.bodies[c->body];
    if (!c->trigger && !b.solids.empty() && b.solids[0] == id.index) {
        b.rb->setFriction(friction);
        b.rb->setRestitution(bounciness);
    }
}
Bounds PhysicsWorld::ColliderBounds(PhysicsColliderId id) {
    Impl& I = *m_impl;
    I.FlushShapes();
    Impl::Collider* c = I.GetCollider(id);
    if (!c) return {};
    btTransform t;
    const Impl::Body& b = I.bodies[c->body];
    if (c->trigger)
        t = c->triggerObject->getWorldTransform();
    else
        t = I.PivotTransform(b) * c->local;
    btVector3 mn, mx;
    c->built.shape->getAabb(t, mn, mx);
    return Bounds::FromMinMax(Eng(mn), Eng(mx));
}

// ---------------------------------------------------------------- world

void PhysicsWorld::SetGravity(Vector3 g) {
    if (Bt(g) == m_impl->world->getGravity()) return;
    m_impl->world->setGravity(Bt(g));
    auto& moving = m_impl->world->MovingBodies();
    for (int i = 0; i < moving.size(); ++i)
        if (!moving[i]->isStaticOrKinematicObject()) moving[i]->activate(true);
}
Vector3 PhysicsWorld::Gravity() const {
    return Eng(m_impl->world->getGravity());
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    a = ClampLayer(a);
    b = ClampLayer(b);
    uint32_t* m = m_impl->layerMasks;
    uint32_t before = m[a];
    if (collide) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
    if (m[a] != before) m_impl->filterDirty = true;
}
bool PhysicsWorld::LayerCollision(int a, int b) const {
    return (m_impl->layerMasks[ClampLayer(a)] >> ClampLayer(b)) & 1u;
}

void PhysicsWorld::Impl::RefreshFilters() {
    filterDirty = false;
    // Every pair has a moving side: refreshing the moving proxies rebuilds all pairs under the new matrix.
    auto& moving = world->MovingBodies();
    for (int i = 0; i < moving.size(); ++i) {
        world->refreshBroadphaseProxy(moving[i]);
        moving[i]->activate(true);
    }
    for (Collider& c : colliders)
        if (c.alive && c.trigger && c.triggerObject->getBroadphaseHandle())
            world->refreshBroadphaseProxy(c.triggerObject.get());
}

void PhysicsWorld::Step(float dt) {
    Impl& I = *m_impl;
    I.FlushShapes();
    if (I.filterDirty) I.RefreshFilters();
    ++I.stepIndex;
    I.contactEvents.clear();
    I.contactPoints.clear();
    I.triggerEvents.clear();
    I.movedBodies.clear();

    auto& moving = I.world->MovingBodies();
    bool sweeps = I.triggerCount > 0;
    bool reports = I.reportingBodies > 0;
    if (sweeps || reports) {
        for (int i = 0; i < moving.size(); ++i) {
            btRigidBody* rb = moving[i];
            if (!rb->isActive()) continue;
            Impl::Body& b = I.bodies[uint32_t(rb->getUserIndex())];
            b.prevTransform = rb->getWorldTransform();
            b.prevStep = I.stepIndex;
            b.prevVelocity = rb->getLinearVelocity();
        }
    }

    if (dt > 0) I.world->stepSimulation(dt, 0, dt);

    std::vector<uint32_t> resting;
    for (int i = 0; i < moving.size(); ++i) {
        btRigidBody* rb = moving[i];
        uint32_t slot = uint32_t(rb->getUserIndex());
        Impl::Body& b = I.bodies[slot];
        if (b.type == BodyType::Dynamic) {
            if (!rb->isActive()) continue;
            I.movedBodies.push_back({slot, b.generation});
            I.UpdateTriggers(b);
        } else {
            I.UpdateTriggers(b);
            if (b.movedThisStep) {
                b.movedThisStep = false;
            } else if (++b.idleSteps >= KINEMATIC_REST_STEPS) {
                resting.push_back(slot);
            }
        }
    }
    for (uint32_t slot : resting) {
        Impl::Body& b = I.bodies[slot];
        b.moving = false;
        I.Reinsert(b);
    }

    if (I.reportingBodies > 0 || I.triggerCount > 0) I.ScanManifolds();
    if (sweeps) I.DetectPassThrough();
    I.Diff();
}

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
            int deepest = -1;
            for (int p = 0; p < np; ++p)
                if (m->getContactPoint(p).getDistance() <= 0) {
                    deepest = p;
                    break;
                }
            if (deepest < 0) continue;
            const btManifoldPoint& pt = m->getContactPoint(deepest);
            int64_t c0 = ColliderOfObject(o0, pt.m_index0), c1 = ColliderOfObject(o1, pt.m_index1);
            if (c0 < 0 || c1 < 0 || colliders[uint32_t(c0)].body == colliders[uint32_t(c1)].body) continue;
            uint32_t a = uint32_t(std::min(c0, c1)), b = uint32_t(std::max(c0, c1));
            triggerCur[PairKey(a, b)] = {colliders[a].generation, colliders[b].generation};
            continue;
        }
        for (int p = 0; p < np; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            int64_t c0 = ColliderOfObject(o0, pt.m_index0), c1 = ColliderOfObject(o1, pt.m_index1);
            if (c0 < 0 || c1 < 0 || c0 == c1) continue;
            bool swapped = c1 < c0;
            uint32_t a = uint32_t(swapped ? c1 : c0), b = uint32_t(swapped ? c0 : c1);
            ContactPairState& st = contactCur[PairKey(a, b)];
            if (st.count == 0) {
                st.genA = colliders[a].generation;
                st.genB = colliders[b].generation;
                st.bodyA = colliders[a].body;
                st.bodyB = colliders[b].body;
            }
            if (st.count < MAX_PAIR_POINTS) {
                PhysicsContactPoint& cp = st.points[st.count++];
                // Bullet's normal points from body 1 towards body 0.
                if (!swapped) {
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

void PhysicsWorld::Impl::DetectPassThrough() {
    auto& moving = world->MovingBodies();
    struct AnyHit : btCollisionWorld::ConvexResultCallback {
        bool hit = false;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
            hit = true;
            return r.m_hitFraction;
        }
    };
    struct Touch : btCollisionWorld::ContactResultCallback {
        bool touching = false;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            if (cp.getDistance() <= 0) touching = true;
            return 0;
        }
    };
    struct Gather : btBroadphaseAabbCallback {
        std::vector<btCollisionObject*> found;
        bool process(const btBroadphaseProxy* p) override {
            found.push_back(static_cast<btCollisionObject*>(p->m_clientObject));
            return true;
        }
    } gather;

    for (int i = 0; i < moving.size(); ++i) {
        btRigidBody* rb = moving[i];
        uint32_t slot = uint32_t(rb->getUserIndex());
        Body& b = bodies[slot];
        if (b.prevStep != stepIndex || !rb->isActive()) continue;
        btVector3 d = rb->getWorldTransform().getOrigin() - b.prevTransform.getOrigin();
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
        btTransform pivotPrev = b.hasCom ? b.prevTransform * b.com.inverse() : b.prevTransform;
        for (uint32_t ci : b.solids) {
            Collider& c = colliders[ci];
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
                    if (triggerCur.count(key) || triggerPrev.count(key)) continue;
                    AnyHit hit;
                    if (otherTrigger) {
                        btCollisionWorld::objectQuerySingle(mv.shape, mv.from, mv.to, other,
                                                            other->getCollisionShape(),
                                                            other->getWorldTransform(), hit, 0);
                    } else {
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
                    Touch touch;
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
                    triggerEvents.push_back({true, ColliderIdOf(x), ColliderIdOf(y)});
                    triggerEvents.push_back({false, ColliderIdOf(x), ColliderIdOf(y)});
                }
            }
        }
    }
}

void PhysicsWorld::Impl::Diff() {
    auto alive = [&](uint32_t slot, uint32_t gen) {
        return colliders[slot].alive && colliders[slot].generation == gen;
    };
    if (reportingBodies > 0 || !contactPrev.empty()) {
        if (reportingBodies == 0) contactCur.clear();
        for (const auto& [key, st] : contactCur) {
            if (contactPrev.count(key)) continue;
            uint32_t a = uint32_t(key >> 32), b = uint32_t(key & 0xFFFFFFFFu);
            PhysicsContactEvent e;
            e.enter = true;
            e.a = {a, st.genA};
            e.b = {b, st.genB};
            e.bodyA = BodyIdOf(st.bodyA);
            e.bodyB = BodyIdOf(st.bodyB);
            e.relativeVelocity = Eng(VelocityBeforeStep(st.bodyA) - VelocityBeforeStep(st.bodyB));
            e.firstPoint = uint32_t(contactPoints.size());
            e.pointCount = st.count;
            for (uint32_t i = 0; i < st.count; ++i) contactPoints.push_back(st.points[i]);
            contactEvents.push_back(e);
        }
        for (const auto& [key, st] : contactPrev) {
            if (contactCur.count(key)) continue;
            uint32_t a = uint32_t(key >> 32), b = uint32_t(key & 0xFFFFFFFFu);
            if (!alive(a, st.genA) || !alive(b, st.genB)) continue;  // removed colliders end silently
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
        // Pass-through events were queued first; overlaps that begin or end follow.
        for (const auto& [key, gens] : triggerCur) {
            if (triggerPrev.count(key)) continue;
            triggerEvents.push_back(
                {true, {uint32_t(key >> 32), gens.first}, {uint32_t(key & 0xFFFFFFFFu), gens.second}});
        }
        for (const auto& [key, gens] : triggerPrev) {
            if (triggerCur.count(key)) continue;
            uint32_t a = uint32_t(key >> 32), b = uint32_t(key & 0xFFFFFFFFu);
            if (!alive(a, gens.first) || !alive(b, gens.second)) continue;
            triggerEvents.push_back({false, {a, gens.first}, {b, gens.second}});
        }
        triggerPrev.swap(triggerCur);
        triggerCur.clear();
    }
}

// ---------------------------------------------------------------- queries

namespace {

bool SphereTouchesShape(const btCollisionShape* shape, const btTransform& t, const btVector3& center,
                        btScalar radius, btCollisionWorld* world) {
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            auto* box = static_cast<const btBoxShape*>(shape);
            btVector3 h = box->getHalfExtentsWithMargin();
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
            struct Touch : btCollisionWorld::ContactResultCallback {
                bool touching = false;
                btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                         const btCollisionObjectWrapper*, int, int) override {
                    if (cp.getDistance() <= 0) touching = true;
                    return 0;
                }
            } touch;
            world->contactPairTest(&a, &b, touch);
            return touch.touching;
        }
    }
}

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                           bool hitTriggers, PhysicsRaycastHit& hit, const QueryFilter& filter) {
    Impl& I = *m_impl;
    I.FlushShapes();
    Vector3 dir = direction.Normalized();
    if (dir.SqrMagnitude() == 0 || !(maxDistance > 0)) return false;
    float dist = std::isfinite(maxDistance) ? std::min(maxDistance, RAY_INFINITY) : RAY_INFINITY;
    btVector3 from = Bt(origin), to = Bt(origin + dir * dist);

    struct Callback : btCollisionWorld::RayResultCallback {
        Impl* impl;
        uint32_t mask;
        bool triggers;
        const QueryFilter* filter;
        int64_t collider = -1;
        btVector3 normal;
        bool needsCollision(btBroadphaseProxy* p) const override {
            auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
            if (o->getUserIndex2() & OBJ_TRIGGER) return triggers;
            return true;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            const btCollisionObject* o = r.m_collisionObject;
            int child = -1;
            if (!(o->getUserIndex2() & OBJ_TRIGGER) && r.m_localShapeInfo)
                child = r.m_localShapeInfo->m_triangleIndex;
            int64_t c = impl->ColliderOfObject(o, child);
            if (c < 0) return m_closestHitFraction;
            const Impl::Collider& col = impl->colliders[uint32_t(c)];
            if (!((mask >> col.layer) & 1u)) return m_closestHitFraction;
            if (*filter && !(*filter)(impl->ColliderIdOf(uint32_t(c)), col.userData))
                return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = o;
            collider = c;
            normal =
                normalInWorld ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    } cb;
    cb.impl = &I;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    cb.filter = &filter;
    I.world->rayTest(from, to, cb);
    if (cb.collider < 0) return false;
    hit.collider = I.ColliderIdOf(uint32_t(cb.collider));
    hit.distance = cb.m_closestHitFraction * dist;
    hit.point = origin + dir * hit.distance;
    hit.normal = Eng(cb.normal.normalized());
    return true;
}

void PhysicsWorld::OverlapSphere(Vector3 center, float radius, uint32_t layerMask, bool hitTriggers,
                                 std::vector<PhysicsColliderId>& out, const QueryFilter& filter) {
    Impl& I = *m_impl;
    I.FlushShapes();
    if (!(radius >= 0)) return;
    btVector3 c = Bt(center);
    btVector3 r(radius, radius, radius);
    struct Gather : btBroadphaseAabbCallback {
        std::vector<btCollisionObject*> found;
        bool process(const btBroadphaseProxy* p) override {
            found.push_back(static_cast<btCollisionObject*>(p->m_clientObject));
            return true;
        }
    } gather;
    I.broadphase.aabbTest(c - r, c + r, gather);
    auto accept = [&](uint32_t slot, const btCollisionShape* shape, const btTransform& t) {
        const Impl::Collider& col = I.colliders[slot];
        if (!((layerMask >> col.layer) & 1u)) return;
        if (filter && !filter(I.ColliderIdOf(slot), col.userData)) return;
        if (SphereTouchesShape(shape, t, c, radius, I.world.get())) out.push_back(I.ColliderIdOf(slot));
    };
    for (btCollisionObject* o : gather.found) {
        if (o->getUserIndex2() & OBJ_TRIGGER) {
            if (hitTriggers)
                accept(uint32_t(o->getUserIndex()), o->getCollisionShape(), o->getWorldTransform());
            continue;
        }
        const Impl::Body& b = I.bodies[uint32_t(o->getUserIndex())];
        if (b.compound) {
            const btTransform& t = o->getWorldTransform();
            for (int i = 0; i < b.compound->getNumChildShapes(); ++i)
                accept(b.solids[size_t(i)], b.compound->getChildShape(i),
                       t * b.compound->getChildTransform(i));
        } else if (!b.solids.empty()) {
            accept(b.solids[0], o->getCollisionShape(), o->getWorldTransform());
        }
    }
}

bool PhysicsWorld::ComputePenetration(const ShapeDef& a, Vector3 positionA, Quaternion rotationA,
                                      const ShapeDef& b, Vector3 positionB, Quaternion rotationB,
                                      Vector3& direction, float& distance) {
    direction = {};
    distance = 0;
    BuiltShape sa = BuildShape(a), sb = BuildShape(b);
    btCollisionObject oa, ob;
    oa.setCollisionShape(sa.shape.get());
    oa.setWorldTransform(Pose(positionA, rotationA));
    ob.setCollisionShape(sb.shape.get());
    ob.setWorldTransform(Pose(positionB, rotationB));
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    struct Deepest : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* a = nullptr;
        btScalar depth = 0;
        btVector3 normal{0, 0, 0};
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            btScalar d = -cp.getDistance();
            if (d > depth) {
                depth = d;
                // Bullet's normal points from the second object towards the first.
                normal = w0->getCollisionObject() == a ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            }
            return 0;
        }
    } deepest;
    deepest.a = &oa;
    world.contactPairTest(&oa, &ob, deepest);
    if (deepest.depth <= 0) return false;
    direction = Eng(deepest.normal.normalized());
    distance = deepest.depth;
    return true;
}

// ---------------------------------------------------------------- results

const std::vector<PhysicsContactEvent>& PhysicsWorld::ContactEvents() const {
    return m_impl->contactEvents;
}
const std::vector<PhysicsContactPoint>& PhysicsWorld::ContactPoints() const {
    return m_impl->contactPoints;
}
const std::vector<PhysicsTriggerEvent>& PhysicsWorld::TriggerEvents() const {
    return m_impl->triggerEvents;
}
const std::vector<PhysicsBodyId>& PhysicsWorld::MovedBodies() const {
    return m_impl->movedBodies;
}
size_t PhysicsWorld::BodyCount() const {
    return m_impl->bodyCount;
}
size_t PhysicsWorld::AwakeBodyCount() const {
    auto& moving = m_impl->world->MovingBodies();
    size_t n = 0;
    for (int i = 0; i < moving.size(); ++i)
        if (!moving[i]->isStaticOrKinematicObject() && moving[i]->isActive()) ++n;
    return n;
}

}  // namespace eng
