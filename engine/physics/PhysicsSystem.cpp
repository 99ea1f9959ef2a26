/*
 * Keeps the physics world in step with the scene's components and turns its events into behaviour
 * callbacks. Records in m_bodies and m_colliders tie a component to a body or collider of the
 * world; their indices are stored in the component and as user data in the world, so either side
 * finds the other. Moved transforms queue up in m_moved. A step sends them to the world, runs it,
 * writes the new poses back, then dispatches contacts, triggers and the separate 2D overlaps.
 * Callbacks may destroy objects, so both sides are looked up again before use.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/physics/FreeSlots.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

void RegisterPhysicsDemo();

// One body of the world. It has either a rigidbody or, for static geometry, an owner collider, and
// the other pointer is null. Freed slots are reused, so an index is good only while alive is set.
struct PhysicsSystem::BodyRec {
    bool alive = false;
    Rigidbody* rigidbody = nullptr;  // null: the static body of one collider without a Rigidbody
    Collider* owner = nullptr;
    Transform* tr = nullptr;
    PhysicsBodyId id;
    std::vector<int> colliders;
    Vector3 scale;
    int childWants = 0, childStays = 0;  // child colliders whose objects want contacts, stays
};

// One registered collider. body is -1 while it belongs to none, which happens between Detach and
// Attach, and after its Rigidbody was removed while the collider's own object was going too.
struct PhysicsSystem::ColliderRec {
    bool alive = false;
    Collider* collider = nullptr;
    int body = -1;
    PhysicsColliderId id;
    Transform* tr = nullptr;
    Vector3 scale;
    // The shape's centre in the transform's space, kept so that SyncChildCollider can place the
    // collider without making the shape again.
    Vector3 center;
    // Set when the body was made for this collider alone; Detach then frees the body as well.
    bool ownBody = false;
    bool child = false;  // on another transform than its body's (that transform is watched too)
    bool wants = false, wantsStay = false;  // what a child collider's object adds to its body's reporting
    int bodySlot = -1;  // index in its body's list
};

// The pose a kinematic body's transform takes after the next step. The Ref turns null if the body
// is destroyed before that.
struct PhysicsSystem::KinematicFollow {
    Ref<Rigidbody> body;
    Vector3 position;
    Quaternion rotation;
};

namespace {

bool Going(const GameObject* go) {
    return !go->ActiveInHierarchy() || go->IsDestroyPending();
}

void CollectBehaviours(GameObject* go, unsigned bit, std::vector<Ref<Behaviour>>& out) {
    go->ForEachActiveBehaviour([&](Behaviour* b) {
        if (b->CallbackMask() & bit) out.emplace_back(b);
    });
}

}  // namespace

PhysicsSystem::PhysicsSystem() : m_world(std::make_unique<PhysicsWorld>()) {
    m_world->SetGravity(s_gravity);
    // Starting b at a visits a pair once, a layer with itself included: 32 layers make 528 pairs.
    // Only the pairs switched off are passed on, which relies on a new world letting everything
    // collide.
    for (int a = 0; a < PhysicsLayers::COUNT; ++a)
        for (int b = a; b < PhysicsLayers::COUNT; ++b)
            if (!PhysicsLayers::GetLayerCollision(a, b)) m_world->SetLayerCollision(a, b, false);
    s_current = this;
    SceneObserver::SetCurrent(this);
    RegisterPhysicsDemo();
}

PhysicsSystem::~PhysicsSystem() {
    if (s_current == this) s_current = nullptr;
    if (SceneObserver::Current() == this) SceneObserver::SetCurrent(nullptr);
}

void PhysicsSystem::SetDefaultGravity(Vector3 g) {
    s_gravity = g;
    if (s_current) s_current->m_world->SetGravity(g);
}

// Resets the links kept in leftover 3D components first: with m_record at -1 a later Remove
// returns at once instead of indexing the emptied lists.
void PhysicsSystem::Shutdown() {
    // Components are gone by now; anything left was never unregistered.
    for (ColliderRec& c : m_colliders)
        if (c.alive && c.collider) c.collider->m_record = -1;
    for (BodyRec& b : m_bodies)
        if (b.alive && b.rigidbody) {
            b.rigidbody->m_record = -1;
            b.rigidbody->m_body = {};
        }
    for (Transform* t : m_moved)
        if (t) t->SetMovedSlot(-1);
    m_moved.clear();
    m_colliders.clear();
    m_bodies.clear();
    m_colliders2D.clear();
    m_pairs2D.clear();
    m_world = std::make_unique<PhysicsWorld>();
}

// ---------------------------------------------------------------- what the scene reports

void PhysicsSystem::TransformMoved(Transform* t) {
    // The position in the list is kept on the transform, which lets Unqueue find it without a
    // search. A transform already queued must not come again, as its first entry would lose its
    // slot.
    t->SetMovedSlot(int32_t(m_moved.size()));
    m_moved.push_back(t);
}

void PhysicsSystem::TransformGone(Transform* t) {
    Unqueue(t);
}

void PhysicsSystem::Unqueue(Transform* t) {
    int32_t slot = t->MovedSlot();
    if (slot < 0) return;
    // The entry is nulled, not erased, since the slots of later transforms would shift. SyncMoved
    // passes over the gaps.
    if (size_t(slot) < m_moved.size() && m_moved[size_t(slot)] == t) m_moved[size_t(slot)] = nullptr;
    t->SetMovedSlot(-1);
}

void PhysicsSystem::ContactInterestChanged(GameObject* go) {
    for (const auto& comp : go->Components()) {
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) {
            if (rb->m_record >= 0) UpdateReporting(rb->m_record);
        } else if (auto* col = dynamic_cast<Collider*>(comp.get())) {
            if (col->m_record < 0) continue;
            int ci = col->m_record;
            if (m_colliders[size_t(ci)].body < 0) continue;
            // Off before on: the first call takes away the flags counted earlier, the second reads
            // the present ones.
            Contribute(ci, false);
            Contribute(ci, true);
            UpdateReporting(m_colliders[size_t(ci)].body);
        }
    }
}

// Adds or removes a child collider's wishes in its body's counts. The flags are remembered in the
// record, so the amount removed is the amount added even if the object has changed since. A
// collider on the body's own transform counts nothing, as UpdateReporting asks that object
// directly.
void PhysicsSystem::Contribute(int ci, bool on) {
    ColliderRec& c = m_colliders[size_t(ci)];
    if (c.body < 0) return;
    BodyRec& b = m_bodies[size_t(c.body)];
    if (on && c.child) {
        const GameObject* go = c.tr->GetGameObject();
        c.wants = go->WantsCollisions();
        c.wantsStay = go->WantsCollisions(true) || go->WantsTriggers(true);
        b.childWants += c.wants;
        b.childStays += c.wantsStay;
    } else if (!on) {
        b.childWants -= c.wants;
        b.childStays -= c.wantsStay;
        c.wants = c.wantsStay = false;
    }
}

void PhysicsSystem::LayerChanged(GameObject* go) {
    int layer = go->Layer();
    for (const auto& comp : go->Components()) {
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) {
            if (rb->m_record >= 0) m_world->SetBodyLayer(m_bodies[size_t(rb->m_record)].id, layer);
        } else if (auto* col = dynamic_cast<Collider*>(comp.get())) {
            if (col->m_record < 0) continue;
            ColliderRec& c = m_colliders[size_t(col->m_record)];
            if (c.body < 0) continue;
            m_world->SetColliderLayer(c.id, layer);
            if (c.ownBody) m_world->SetBodyLayer(m_bodies[size_t(c.body)].id, layer);
        }
    }
}

// ---------------------------------------------------------------- registration

Rigidbody* PhysicsSystem::NearestRigidbody(Transform* from, const Rigidbody* exclude) const {
    // The search starts at the transform itself. A Rigidbody without a record is passed over, so
    // Add and Remove of a Rigidbody set m_record before they attach colliders.
    for (Transform* t = from; t; t = t->Parent()) {
        for (const auto& c : t->GetGameObject()->Components()) {
            auto* rb = dynamic_cast<Rigidbody*>(c.get());
            if (rb && rb != exclude && rb->m_record >= 0) return rb;
        }
    }
    return nullptr;
}

// Makes the record and the world's body from a Rigidbody or, when rb is null, a static one at
// owner's transform. The body takes position and rotation from the transform; scale goes into the
// shapes instead.
int PhysicsSystem::NewBody(Rigidbody* rb, Collider* owner) {
    int index = physics_detail::AcquireSlot(m_bodies, m_freeBodies);
    BodyRec& b = m_bodies[size_t(index)];
    b = BodyRec{};
    b.alive = true;
    b.rigidbody = rb;
    b.owner = owner;
    b.tr = rb ? rb->GetTransform() : owner->GetTransform();
    GameObject* go = b.tr->GetGameObject();
    BodyDef def;
    def.position = b.tr->Position();
    def.rotation = b.tr->Rotation();
    def.layer = go->Layer();
    def.userData = uint64_t(index);
    if (rb) {
        def.type = rb->m_isKinematic ? BodyType::Kinematic : BodyType::Dynamic;
        def.mass = rb->m_mass;
        def.linearDamping = rb->m_drag;
        def.angularDamping = rb->m_angularDrag;
        def.useGravity = rb->m_useGravity;
        def.detectCollisions = rb->m_detectCollisions;
        def.continuous = rb->m_continuous;
        def.linearVelocity = rb->m_pendingVelocity;
        def.angularVelocity = rb->m_pendingAngularVelocity;
        def.linearFactor = rb->LinearFactor();
        def.angularFactor = rb->AngularFactor();
    }
    b.id = m_world->CreateBody(def);
    b.tr->Watch();
    b.scale = b.tr->LossyScale();
    return index;
}

// The world's colliders go with the body and the record's list is wiped, so callers first detach
// the collider records or copy the list. The index becomes free for reuse at once.
void PhysicsSystem::FreeBody(int index) {
    BodyRec& b = m_bodies[size_t(index)];
    m_world->DestroyBody(b.id);
    b.tr->Unwatch();
    b = BodyRec{};
    m_freeBodies.push_back(index);
}

void PhysicsSystem::Add(Rigidbody* rb) {
    if (rb->m_record >= 0) return;
    int bi = NewBody(rb, nullptr);
    rb->m_record = bi;
    rb->m_body = m_bodies[size_t(bi)].id;
    rb->m_pendingVelocity = {};
    rb->m_pendingAngularVelocity = {};
    // Colliders below that had no nearer body are part of this one now.
    std::vector<Collider*> below;
    rb->GetComponentsInChildren<Collider>(below, false);
    for (Collider* c : below) {
        if (c->m_record < 0) continue;
        ColliderRec& rec = m_colliders[size_t(c->m_record)];
        if (rec.body == bi) continue;
        if (NearestRigidbody(rec.tr, nullptr) != rb) continue;
        int ci = c->m_record;
        Detach(ci);
        Attach(ci);
    }
    UpdateReporting(bi);
}

void PhysicsSystem::Remove(Rigidbody* rb) {
    if (rb->m_record < 0) return;
    int bi = rb->m_record;
    std::vector<int> orphans = m_bodies[size_t(bi)].colliders;
    for (int ci : orphans) {
        // Comes before body is reset, since Contribute needs it to find the counts and returns
        // early without it.
        Contribute(ci, false);
        ColliderRec& c = m_colliders[size_t(ci)];
        if (c.child) c.tr->Unwatch();
        c.child = false;
        c.body = -1;
        c.id = {};
    }
    FreeBody(bi);  // takes its colliders out of the world with it
    // Cleared before the loop below, so that NearestRigidbody no longer finds this body and goes
    // on to the next one up.
    rb->m_record = -1;
    rb->m_body = {};
    // Colliders that stay in the scene join the next body up, or stand as static geometry.
    for (int ci : orphans) {
        ColliderRec& c = m_colliders[size_t(ci)];
        if (!c.alive || Going(c.collider->GetGameObject())) continue;
        Attach(ci);
    }
}

void PhysicsSystem::Add(Collider* collider) {
    if (collider->m_record >= 0) return;
    int ci = physics_detail::AcquireSlot(m_colliders, m_freeColliders);
    ColliderRec& c = m_colliders[size_t(ci)];
    c = ColliderRec{};
    c.alive = true;
    c.collider = collider;
    c.tr = collider->GetTransform();
    collider->m_record = ci;
    Attach(ci);
}

void PhysicsSystem::Remove(Collider* collider) {
    int ci = collider->m_record;
    if (ci < 0) return;
    Detach(ci);
    m_colliders[size_t(ci)] = ColliderRec{};
    m_freeColliders.push_back(ci);
    collider->m_record = -1;
}

void PhysicsSystem::Refresh(Collider* collider) {
    int ci = collider->m_record;
    if (ci < 0 || m_colliders[size_t(ci)].body < 0) return;
    RebuildCollider(ci);
    UpdateReporting(m_colliders[size_t(ci)].body);
}

void PhysicsSystem::Rehome(Collider* collider) {
    int ci = collider->m_record;
    if (ci < 0) return;
    // Re-parenting under the same body changes nothing that the moved list does not sync.
    const ColliderRec& c = m_colliders[size_t(ci)];
    Rigidbody* rb = NearestRigidbody(c.tr, nullptr);
    // A static collider stays put while no Rigidbody is above it, any other while the nearest is
    // the one it hangs on. A collider without a body fails both and gets attached.
    bool same = c.ownBody ? rb == nullptr : (rb && c.body >= 0 && rb->m_record == c.body);
    if (same) return;
    Detach(ci);
    Attach(ci);
}

// Puts a detached collider on the nearest registered Rigidbody, or on a new static body of its
// own. The links between the records are made first, as Contribute, BuildCollider and
// UpdateReporting read them.
void PhysicsSystem::Attach(int ci) {
    ColliderRec& c = m_colliders[size_t(ci)];
    Rigidbody* rb = NearestRigidbody(c.tr, nullptr);
    int bi;
    if (rb) {
        bi = rb->m_record;
        c.ownBody = false;
    } else {
        bi = NewBody(nullptr, c.collider);
        c.ownBody = true;
    }
    ColliderRec& cr = m_colliders[size_t(ci)];
    cr.body = bi;
    BodyRec& b = m_bodies[size_t(bi)];
    cr.bodySlot = int(b.colliders.size());
    b.colliders.push_back(ci);
    cr.child = cr.tr != b.tr;
    if (cr.child) cr.tr->Watch();
    Contribute(ci, true);
    BuildCollider(ci);
    UpdateReporting(bi);
}

void PhysicsSystem::Detach(int ci) {
    ColliderRec& c = m_colliders[size_t(ci)];
    if (c.body < 0) return;
    BodyRec& b = m_bodies[size_t(c.body)];
    int last = b.colliders.back();
    // The last entry fills the gap: taking 9 out of [4, 9, 6] leaves [4, 6], and collider 6 now
    // has bodySlot 1. The removed record's bodySlot is reset after this, which also covers the
    // case where it was the last entry itself.
    b.colliders[size_t(c.bodySlot)] = last;
    m_colliders[size_t(last)].bodySlot = c.bodySlot;
    b.colliders.pop_back();
    c.bodySlot = -1;
    Contribute(ci, false);
    if (c.child) c.tr->Unwatch();
    c.child = false;
    if (c.ownBody) {
        FreeBody(c.body);  // destroys the collider with it
    } else {
        m_world->DestroyCollider(c.id);
        UpdateReporting(c.body);
    }
    c.body = -1;
    c.id = {};
    c.ownBody = false;
}

void PhysicsSystem::BuildCollider(int ci) {
    ColliderRec& c = m_colliders[size_t(ci)];
    BodyRec& b = m_bodies[size_t(c.body)];
    Collider* col = c.collider;
    Transform* t = c.tr;
    c.scale = t->LossyScale();
    ColliderDef def;
    std::vector<Vector3> scratch;
    col->MakeShape(c.scale, def.shape, c.center, scratch);
    // Bullet's triangle meshes are not made for dynamic bodies, so such a body gets the hull;
    // static and kinematic bodies keep the mesh.
    if (def.shape.type == ShapeType::TriangleMesh && b.rigidbody && !b.rigidbody->IsKinematic()) {
        Log::Warning("MeshCollider on '" + t->GetGameObject()->Name() +
                         "': a moving body needs a convex mesh; its convex hull is used",
                     LogName(col));
        def.shape.type = ShapeType::ConvexHull;
    }
    Quaternion inv = Quaternion::Inverse(b.tr->Rotation());
    // Pose of the shape's centre relative to the body, in world units. With an unrotated body at
    // (10, 0, 0) and the centre at (12, 0, 0) it is (2, 0, 0); a turned body has its rotation
    // undone by inv.
    def.localPosition = inv * (t->TransformPoint(c.center) - b.tr->Position());
    def.localRotation = inv * t->Rotation();
    def.isTrigger = col->IsTrigger();
    if (PhysicMaterial* m = col->SharedMaterial()) {
        def.friction = m->DynamicFriction();
        def.bounciness = m->Bounciness();
    }
    def.layer = t->GetGameObject()->Layer();
    def.userData = uint64_t(ci);
    c.id = m_world->CreateCollider(b.id, def);
}

// The collider stays in its body's list and keeps its record index; the world's collider and its
// id are replaced, so an id taken earlier no longer finds it.
void PhysicsSystem::RebuildCollider(int ci) {
    m_world->DestroyCollider(m_colliders[size_t(ci)].id);
    BuildCollider(ci);
}

void PhysicsSystem::UpdateReporting(int bi) {
    BodyRec& b = m_bodies[size_t(bi)];
    if (!b.alive) return;
    const GameObject* go = b.tr->GetGameObject();
    bool report = go->WantsCollisions() || b.childWants > 0;
    // Triggers count for stay but not for report: ScanManifolds notes trigger pairs without a
    // reporting body and asks the bodies just for their stay flag.
    bool stay = go->WantsCollisions(true) || go->WantsTriggers(true) || b.childStays > 0;
    m_world->SetReportContacts(b.id, report, stay);
}

void PhysicsSystem::Add(Collider2D* collider) {
    if (collider->m_registered) return;
    collider->m_registered = true;
    m_colliders2D.push_back(collider);
}

void PhysicsSystem::Remove(Collider2D* collider) {
    if (!collider->m_registered) return;
    collider->m_registered = false;
    m_colliders2D.erase(std::find(m_colliders2D.begin(), m_colliders2D.end(), collider));
}

// One entry per body: a later call before the step replaces the target. PhysicsStep applies and
// clears the list.
void PhysicsSystem::FollowKinematicTarget(Rigidbody* body, Vector3 position, Quaternion rotation) {
    for (KinematicFollow& f : m_follows)
        if (f.body == body) {
            f.position = position;
            f.rotation = rotation;
            return;
        }
    m_follows.push_back({body, position, rotation});
}

// Returns null for an id that went stale. The comparison with c.id at the end catches a record
// slot that now holds another collider, or the same one rebuilt.
Collider* PhysicsSystem::ColliderFor(PhysicsColliderId id) const {
    if (!m_world->IsValid(id)) return nullptr;
    uint64_t ci = m_world->UserData(id);
    if (ci >= m_colliders.size()) return nullptr;
    const ColliderRec& c = m_colliders[size_t(ci)];
    return c.alive && c.id == id ? c.collider : nullptr;
}

PhysicsColliderId PhysicsSystem::IdOf(const Collider* collider) const {
    if (collider->m_record < 0) return {};
    return m_colliders[size_t(collider->m_record)].id;
}

Rigidbody* PhysicsSystem::AttachedRigidbody(const Collider* collider) const {
    if (collider->m_record < 0) return nullptr;
    int bi = m_colliders[size_t(collider->m_record)].body;
    return bi < 0 ? nullptr : m_bodies[size_t(bi)].rigidbody;
}

bool PhysicsSystem::ColliderOnLayers(PhysicsColliderId id, uint32_t mask) const {
    Collider* c = ColliderFor(id);
    if (!c) return false;
    int layer = c->GetGameObject()->Layer();
    // The range check also keeps the shift defined, as a 32-bit value cannot be shifted by 32 or
    // more.
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::SyncBody(int bi) {
    BodyRec& b = m_bodies[size_t(bi)];
    Transform* tr = b.tr;
    Vector3 scale = tr->LossyScale();
    if (scale != b.scale) {
        b.scale = scale;
        for (int ci : std::vector<int>(b.colliders))
            if (!m_colliders[size_t(ci)].child) RebuildCollider(ci);
    }
    Vector3 p = tr->Position();
    Quaternion q = tr->Rotation();
    // Re-parenting with the world pose kept marks the transform without moving anything.
    if (p == m_world->Position(b.id) && q == m_world->Rotation(b.id)) return;
    if (b.rigidbody && b.rigidbody->IsKinematic())
        m_world->MoveKinematic(b.id, p, q);
    else
        m_world->SetPose(b.id, p, q);
}

void PhysicsSystem::SyncChildCollider(int ci) {
    ColliderRec& c = m_colliders[size_t(ci)];
    // A new scale needs a new shape, and the rebuild computes the pose as well. Otherwise the pose
    // alone is set, from the two transforms and not from the world, so it does not matter which of
    // them is synced first.
    if (c.tr->LossyScale() != c.scale) {
        RebuildCollider(ci);
        return;
    }
    const BodyRec& b = m_bodies[size_t(c.body)];
    Quaternion inv = Quaternion::Inverse(b.tr->Rotation());
    m_world->SetColliderLocalPose(c.id, inv * (c.tr->TransformPoint(c.center) - b.tr->Position()),
                                  inv * c.tr->Rotation());
}

void PhysicsSystem::SyncMoved() {
    // Index loop: syncing never moves transforms, but stay safe if it queues one.
    for (size_t i = 0; i < m_moved.size(); ++i) {
        Transform* t = m_moved[i];
        if (!t) continue;
        t->SetMovedSlot(-1);
        for (const auto& comp : t->GetGameObject()->Components()) {
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) {
                if (rb->m_record >= 0) SyncBody(rb->m_record);
            } else if (auto* col = dynamic_cast<Collider*>(comp.get())) {
                if (col->m_record < 0) continue;
                const ColliderRec& c = m_colliders[size_t(col->m_record)];
                if (c.body < 0) continue;
                // A collider with neither flag sits on its Rigidbody's own transform, and the
                // branch above syncs that.
                if (c.ownBody)
                    SyncBody(c.body);
                else if (c.child)
                    SyncChildCollider(col->m_record);
            }
        }
    }
    m_moved.clear();
}

namespace {
double ThreadCpuMs() {
    timespec t{};
    // Counts the time this thread spent computing, not waiting, and not the work of other threads.
    // 2 s and 500000 ns give 2000.5 ms.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}
}  // namespace

// The order matters: the scene's moves go in, the world steps, poses come back, and callbacks run
// last, when transforms already show the result. Transforms moved by a callback stay queued for
// the next step.
void PhysicsSystem::PhysicsStep(float dt) {
    auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = ThreadCpuMs();

    // Transforms moved by game code since the last step.
    SyncMoved();

    m_world->Step(dt);

    // Dynamic bodies hand their poses to their transforms; that change needs no sync back.
    for (const PhysicsBodyId& id : m_world->MovedBodies()) {
        BodyRec& b = m_bodies[size_t(m_world->UserData(id))];
        b.tr->SetPositionAndRotation(m_world->Position(id), m_world->Rotation(id));
        // Setting the pose queues a watched transform; left there, the next SyncMoved would send
        // the body's own pose back. Children move along without changing relative to the body, so
        // they are taken out too.
        Unqueue(b.tr);
        for (int ci : b.colliders)
            if (m_colliders[size_t(ci)].child) Unqueue(m_colliders[size_t(ci)].tr);
    }
    for (KinematicFollow& f : m_follows) {
        Rigidbody* rb = f.body.Get();
        if (!rb || rb->m_record < 0) continue;
        BodyRec& b = m_bodies[size_t(rb->m_record)];
        b.tr->SetPositionAndRotation(f.position, f.rotation);
        Unqueue(b.tr);
        for (int ci : b.colliders)
            if (m_colliders[size_t(ci)].child) Unqueue(m_colliders[size_t(ci)].tr);
    }
    m_follows.clear();

    DispatchContacts();
    DispatchTriggers();
    Step2D();
    m_lastStepMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    m_lastStepCpuMs = ThreadCpuMs() - cpu0;
}

// ---------------------------------------------------------------- callbacks

void PhysicsSystem::GatherTargets(const Collider* self, unsigned bit, std::vector<Ref<Behaviour>>& out) const {
    // The collider's own object comes first, then the object of its Rigidbody. When both are the
    // same it is gathered once, so its behaviours are not called twice.
    out.clear();
    GameObject* selfGo = self->GetGameObject();
    CollectBehaviours(selfGo, bit, out);
    Rigidbody* body = AttachedRigidbody(self);
    if (body && body->GetGameObject() != selfGo) CollectBehaviours(body->GetGameObject(), bit, out);
}

void PhysicsSystem::DispatchContacts() {
    // Copies: callbacks may create and destroy bodies, which changes the world's lists. Kept in
    // members, so that a step reuses their capacity (allocates nothing at rest).
    if (m_world->ContactEvents().empty()) return;
    std::vector<PhysicsContactEvent>& events = m_contactScratch;
    events.assign(m_world->ContactEvents().begin(), m_world->ContactEvents().end());
    std::vector<PhysicsContactPoint>& points = m_pointScratch;
    points.assign(m_world->ContactPoints().begin(), m_world->ContactPoints().end());
    std::vector<Ref<Behaviour>>& targets = m_targetScratch;
    Collision& col = m_collisionScratch;
    for (const PhysicsContactEvent& e : events) {
        unsigned bit = e.stay ? Behaviour::WANTS_COLLISION_STAY : Behaviour::WANTS_COLLISION;
        // Both colliders' objects are told, each with the other one as the partner. Lookups are
        // repeated for the second side, since callbacks of the first may have destroyed something;
        // then the rest of the event is dropped.
        for (int side = 0; side < 2; ++side) {
            PhysicsColliderId otherId = side == 0 ? e.b : e.a;
            Collider* self = ColliderFor(side == 0 ? e.a : e.b);
            Collider* other = ColliderFor(otherId);
            if (!self || !other) break;
            GameObject* selfGo = self->GetGameObject();
            GameObject* otherGo = other->GetGameObject();
            if (selfGo->IsDestroyPending() || otherGo->IsDestroyPending()) break;
            GatherTargets(self, bit, targets);
            if (targets.empty()) continue;
            col.collider = other;
            col.gameObject = otherGo;
            col.transform = other->GetTransform();
            col.rigidbody = AttachedRigidbody(other);
            // Events are written from a's point of view. For b the vectors turn round: an impulse
            // of (0, 5, 0) on a is (0, -5, 0) for b, and normals again point towards self.
            float sign = side == 0 ? 1.0f : -1.0f;
            col.relativeVelocity = e.relativeVelocity * sign;
            col.impulse = e.impulse * sign;
            col.contacts.clear();
            for (uint32_t i = 0; i < e.pointCount; ++i) {
                const PhysicsContactPoint& p = points[e.firstPoint + i];
                col.contacts.push_back({p.point, p.normal * sign, p.separation, self, other});
            }
            for (const Ref<Behaviour>& r : targets) {
                Behaviour* b = r.Get();
                if (!b || !b->IsActiveAndEnabled() || b->GetGameObject()->IsDestroyPending()) continue;
                // The other side may have gone during an earlier callback.
                if (!ColliderFor(otherId)) break;
                if (e.stay)
                    b->OnCollisionStay(col);
                else if (e.enter)
                    b->OnCollisionEnter(col);
                else
                    b->OnCollisionExit(col);
            }
        }
    }
}

// Works like DispatchContacts without points or impulse. A trigger crossed within one step arrives
// as an enter directly followed by an exit.
void PhysicsSystem::DispatchTriggers() {
    std::vector<PhysicsTriggerEvent>& events = m_triggerScratch;
    events.assign(m_world->TriggerEvents().begin(), m_world->TriggerEvents().end());
    std::vector<Ref<Behaviour>>& targets = m_targetScratch;
    for (const PhysicsTriggerEvent& e : events) {
        unsigned bit = e.stay ? Behaviour::WANTS_TRIGGER_STAY : Behaviour::WANTS_TRIGGER;
        for (int side = 0; side < 2; ++side) {
            PhysicsColliderId otherId = side == 0 ? e.b : e.a;
            Collider* self = ColliderFor(side == 0 ? e.a : e.b);
            Collider* other = ColliderFor(otherId);
            if (!self || !other) break;
            if (self->GetGameObject()->IsDestroyPending() || other->GetGameObject()->IsDestroyPending()) break;
            GatherTargets(self, bit, targets);
            for (const Ref<Behaviour>& r : targets) {
                Behaviour* b = r.Get();
                if (!b || !b->IsActiveAndEnabled() || b->GetGameObject()->IsDestroyPending()) continue;
                Collider* o = ColliderFor(otherId);
                if (!o || o->GetGameObject()->IsDestroyPending()) break;
                if (e.stay)
                    b->OnTriggerStay(o);
                else if (e.enter)
                    b->OnTriggerEnter(o);
                else
                    b->OnTriggerExit(o);
            }
        }
    }
}

namespace {

struct Shape2D {
    Collider2D* collider;
    Collider2D::WorldShape s;
    Vector2 min, max;
    int layer;
};

// Turns counter-clockwise by degrees: (1, 0) by 90 gives (0, 1).
Vector2 Rotate2D(Vector2 v, float deg) {
    float r = deg * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Separating axes of two oriented boxes, or a circle against a box, or two circles.
bool Overlap2D(const Collider2D::WorldShape& a, const Collider2D::WorldShape& b) {
    if (a.circle && b.circle) {
        float r = a.radius + b.radius;
        return (a.center - b.center).SqrMagnitude() <= r * r;
    }
    if (a.circle || b.circle) {
        const auto& c = a.circle ? a : b;
        const auto& box = a.circle ? b : a;
        // Turning the offset back by the box's angle puts it in the box's frame, where clamping
        // finds the nearest point of the box.
        Vector2 p = Rotate2D(c.center - box.center, -box.angle);
        Vector2 q(Mathf::Clamp(p.x, -box.halfSize.x, box.halfSize.x),
                  Mathf::Clamp(p.y, -box.halfSize.y, box.halfSize.y));
        return (p - q).SqrMagnitude() <= c.radius * c.radius;
    }
    const Collider2D::WorldShape* boxes[2] = {&a, &b};
    Vector2 d = b.center - a.center;
    for (const auto* box : boxes) {
        // Two boxes are apart exactly when one of their four side directions shows a gap, so the
        // first gap ends the test.
        for (int k = 0; k < 2; ++k) {
            Vector2 axis = Rotate2D(k == 0 ? Vector2(1, 0) : Vector2(0, 1), box->angle);
            // Half the length of a box's shadow on the axis. A square with half size 1 turned by
            // 45 degrees covers 0.707 + 0.707 = 1.414 on the x axis.
            auto extent = [&](const Collider2D::WorldShape& s) {
                Vector2 ux = Rotate2D({1, 0}, s.angle), uy = Rotate2D({0, 1}, s.angle);
                return std::fabs(Vector2::Dot(ux, axis)) * s.halfSize.x +
                       std::fabs(Vector2::Dot(uy, axis)) * s.halfSize.y;
            };
            if (std::fabs(Vector2::Dot(d, axis)) > extent(a) + extent(b)) return false;
        }
    }
    return true;
}

}  // namespace

// Finds the 2D pairs afresh each step, compares them with m_pairs2D and calls the enter and exit
// callbacks. The physics world takes no part in it. With no colliders left it still runs once
// more, so that remaining pairs are cleared.
void PhysicsSystem::Step2D() {
    if (m_colliders2D.empty() && m_pairs2D.empty()) return;
    std::vector<Shape2D> shapes;
    shapes.reserve(m_colliders2D.size());
    for (Collider2D* c : m_colliders2D) {
        if (!c->IsActiveAndEnabled()) continue;
        Shape2D s{c, c->GetWorldShape(), {}, {}, c->GetGameObject()->Layer()};
        Vector2 e;
        if (s.s.circle) {
            e = {s.s.radius, s.s.radius};
        } else {
            Vector2 ux = Rotate2D({s.s.halfSize.x, 0}, s.s.angle),
                    uy = Rotate2D({0, s.s.halfSize.y}, s.s.angle);
            // Half size of the upright box round the turned one: half sizes (2, 1) at 90 degrees
            // give (1, 2).
            e = {std::fabs(ux.x) + std::fabs(uy.x), std::fabs(ux.y) + std::fabs(uy.y)};
        }
        s.min = s.s.center - e;
        s.max = s.s.center + e;
        shapes.push_back(s);
    }
    // With shapes sorted by left edge, the inner loop can stop at the first one that starts right
    // of shape i, as those after it start no further left.
    std::sort(shapes.begin(), shapes.end(),
              [](const Shape2D& a, const Shape2D& b) { return a.min.x < b.min.x; });
    std::unordered_map<uint64_t, std::pair<uint32_t, uint32_t>> current;
    struct Pending {
        bool enter;
        Ref<Collider2D> a, b;
    };
    std::vector<Pending> events;
    for (size_t i = 0; i < shapes.size(); ++i) {
        for (size_t j = i + 1; j < shapes.size() && shapes[j].min.x <= shapes[i].max.x; ++j) {
            const Shape2D& a = shapes[i];
            const Shape2D& b = shapes[j];
            if (!a.collider->IsTrigger() && !b.collider->IsTrigger()) continue;
            if (a.collider->GetGameObject() == b.collider->GetGameObject()) continue;
            if (a.min.y > b.max.y || b.min.y > a.max.y) continue;
            if (a.layer < 0 || a.layer > 31 || b.layer < 0 || b.layer > 31 ||
                !PhysicsLayers::GetLayerCollision(a.layer, b.layer))
                continue;
            if (!Overlap2D(a.s, b.s)) continue;
            // Ordering by slot gives a pair one key, whatever order the sort put them in this
            // step.
            Collider2D* x = a.collider->Slot() < b.collider->Slot() ? a.collider : b.collider;
            Collider2D* y = x == a.collider ? b.collider : a.collider;
            uint64_t key = (uint64_t(x->Slot()) << 32) | y->Slot();
            current[key] = {x->Generation(), y->Generation()};
            auto it = m_pairs2D.find(key);
            // A key known from the last step with other generations means a slot was reused, and
            // the pair counts as new.
            if (it == m_pairs2D.end() || it->second != current[key]) events.push_back({true, x, y});
        }
    }
    for (const auto& [key, gens] : m_pairs2D) {
        if (current.count(key)) continue;
        // Resolving by slot and generation yields null for a destroyed object, so its pairs end
        // without a callback.
        auto* x = dynamic_cast<Collider2D*>(Object::Resolve(uint32_t(key >> 32), gens.first));
        auto* y = dynamic_cast<Collider2D*>(Object::Resolve(uint32_t(key & 0xFFFFFFFFu), gens.second));
        if (x && y && x->m_registered && y->m_registered) events.push_back({false, x, y});
    }
    m_pairs2D.swap(current);
    std::vector<Ref<Behaviour>> targets;
    for (const Pending& e : events) {
        for (int side = 0; side < 2; ++side) {
            Collider2D* self = (side == 0 ? e.a : e.b).Get();
            Collider2D* other = (side == 0 ? e.b : e.a).Get();
            if (!self || !other || self->GetGameObject()->IsDestroyPending() ||
                other->GetGameObject()->IsDestroyPending())
                break;
            targets.clear();
            CollectBehaviours(self->GetGameObject(), Behaviour::WANTS_TRIGGER, targets);
            for (const Ref<Behaviour>& r : targets) {
                Behaviour* b = r.Get();
                Collider2D* o = (side == 0 ? e.b : e.a).Get();
                if (!o) break;
                if (!b || !b->IsActiveAndEnabled()) continue;
                if (e.enter)
                    b->OnTriggerEnter2D(o);
                else
                    b->OnTriggerExit2D(o);
            }
        }
    }
}

}  // namespace eng
