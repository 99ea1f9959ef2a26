#pragma once
// The engine's physics: keeps the world in step with the scene's rigid bodies and colliders.
// Each fixed step: transforms that game code moved are pushed into the world, the world steps,
// dynamic bodies write their poses back, then contact and trigger callbacks run (3D, then 2D).
// Nothing is polled: the object model reports moved transforms, layer changes and which objects
// have behaviours that want contacts (see SceneObserver), so resting bodies cost nothing per step.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/object/Ref.h"
#include "engine/object/SceneObserver.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/EngineSystem.h"

namespace eng {

class Behaviour;
class Collider;
class Collider2D;
class Rigidbody;
class Transform;

class PhysicsSystem final : public EngineSystem, private SceneObserver {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    const char* SystemName() const override { return "Physics"; }

    /// The running engine's physics, or null.
    static PhysicsSystem* Get() { return s_current; }
    PhysicsWorld& World() { return *m_world; }

    void PhysicsStep(float dt) override;
    void Shutdown() override;

    /// Wall-clock milliseconds of the last PhysicsStep (profiling only).
    double LastStepMs() const { return m_lastStepMs; }
    /// The same step in CPU time of the calling thread (what other work on the machine does not add to).
    double LastStepCpuMs() const { return m_lastStepCpuMs; }

    // ---- used by the components
    void Add(Rigidbody* body);
    void Remove(Rigidbody* body);
    void Add(Collider* collider);
    void Remove(Collider* collider);
    /// The collider's shape, trigger flag or material changed.
    void Refresh(Collider* collider);
    /// The collider's object moved in the hierarchy: it may belong to another body now.
    void Rehome(Collider* collider);
    void Add(Collider2D* collider);
    void Remove(Collider2D* collider);
    /// A kinematic body moved by MovePosition/MoveRotation: its transform follows after the step.
    void FollowKinematicTarget(Rigidbody* body, Vector3 position, Quaternion rotation);

    Collider* ColliderFor(PhysicsColliderId id) const;
    PhysicsColliderId IdOf(const Collider* collider) const;
    Rigidbody* AttachedRigidbody(const Collider* collider) const;
    /// Moves a collider's layer check to the object's current layer (queries read it live).
    bool ColliderOnLayers(PhysicsColliderId id, uint32_t mask) const;

    /// Gravity given to worlds created from now on and to the running one.
    static Vector3 DefaultGravity() { return s_gravity; }
    static void SetDefaultGravity(Vector3 g);

private:
    // Scratch copies of a step's events for their dispatch (capacity kept from step to step).
    std::vector<PhysicsContactEvent> m_contactScratch;
    std::vector<PhysicsContactPoint> m_pointScratch;
    std::vector<PhysicsTriggerEvent> m_triggerScratch;
    std::vector<Ref<Behaviour>> m_targetScratch;
    Collision m_collisionScratch;
    struct BodyRec;
    struct ColliderRec;
    struct Pair2D;

    int NewBody(Rigidbody* rb, Collider* owner);
    void FreeBody(int index);
    void Attach(int colliderIndex);
    void Detach(int colliderIndex);
    void BuildCollider(int colliderIndex);
    void RebuildCollider(int colliderIndex);
    Rigidbody* NearestRigidbody(Transform* from, const Rigidbody* exclude) const;
    void UpdateReporting(int bodyIndex);
    /// Adds (on) or takes back what a child collider's object wants to its body's reporting.
    void Contribute(int colliderIndex, bool on);
    void SyncBody(int bodyIndex);
    void SyncChildCollider(int colliderIndex);
    void SyncMoved();
    /// Takes a transform out of the moved list (its change needs no sync).
    void Unqueue(Transform* t);
    void DispatchContacts();
    void DispatchTriggers();
    /// The behaviours to call for a contact of `self`: its object's and its body's, with `bit` set.
    void GatherTargets(const Collider* self, unsigned bit, std::vector<Ref<Behaviour>>& out) const;
    void Step2D();

    // SceneObserver
    void TransformMoved(Transform* t) override;
    void TransformGone(Transform* t) override;
    void ContactInterestChanged(GameObject* go) override;
    void LayerChanged(GameObject* go) override;

    static inline PhysicsSystem* s_current = nullptr;
    static inline Vector3 s_gravity{0, -9.81f, 0};

    std::unique_ptr<PhysicsWorld> m_world;
    std::vector<BodyRec> m_bodies;
    std::vector<int> m_freeBodies;
    std::vector<ColliderRec> m_colliders;
    std::vector<int> m_freeColliders;
    // Watched transforms changed since the last step (null: taken out again).
    std::vector<Transform*> m_moved;
    struct KinematicFollow;
    std::vector<KinematicFollow> m_follows;
    std::vector<Collider2D*> m_colliders2D;
    std::unordered_map<uint64_t, std::pair<uint32_t, uint32_t>> m_pairs2D;  // key -> slots' generations
    std::vector<std::vector<Behaviour*>> m_scratch;
    double m_lastStepMs = 0;
    double m_lastStepCpuMs = 0;
};

}  // namespace eng
