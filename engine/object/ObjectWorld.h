#pragma once
// The live game objects and their lifecycle: registration, the per-phase behaviour lists, pending
// Starts, deferred and delayed destroys, activation holds and the frame tasks behaviours host.
// The runtime's frame loop owns one and drives it (engine/runtime/Engine.h); the object model
// reaches it through Current().
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Object;
class GameObject;
class Component;
class Behaviour;
class TaskScheduler;

class ObjectWorld {
public:
    enum class Phase : uint8_t { Update, FixedUpdate, LateUpdate };

    ObjectWorld();
    ~ObjectWorld();
    ObjectWorld(const ObjectWorld&) = delete;
    ObjectWorld& operator=(const ObjectWorld&) = delete;

    /// The world of the running engine, or null.
    static ObjectWorld* Current() { return s_current; }

    size_t ObjectCount() const { return m_objects.size(); }
    const std::vector<GameObject*>& Objects() const { return m_objects; }
    /// The live objects carrying `tag` (in any state), or null when none ever did. Transient.
    const std::vector<GameObject*>* TaggedObjects(const std::string& tag) const;
    /// Scene id given to new root objects (the scene manager sets it while loading).
    int ActiveSceneId() const { return m_activeSceneId; }
    void SetActiveSceneId(int id) { m_activeSceneId = id; }
    TaskScheduler& Tasks() { return *m_tasks; }
    /// Game objects and components destroyed so far (a build spread over frames checks what it
    /// holds only when this moved).
    uint64_t DestroyCount() const { return m_destroyCount; }

    /// While held, components of newly built objects wait for Awake/OnEnable until the outermost
    /// hold is released; then they run in the order they were added (copies, scene loads).
    void HoldActivation();
    void ReleaseActivation();
    bool ActivationHeld() const { return m_activationHolds > 0; }

    // -- driven by the frame loop
    /// Start for the behaviours that became active and enabled since the last run.
    void RunStarts();
    /// Calls the phase's callback on every started behaviour that overrides it.
    void RunPhase(Phase phase);
    /// Destroys what is due: delayed destroys whose time has come, then every deferred one.
    void ProcessDestroys();
    /// Sends OnApplicationPause(paused) / OnApplicationQuit to every active behaviour.
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    /// Destroys every object and task (shutdown).
    void DestroyAll();

private:
    friend class Object;
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    void RegisterObject(GameObject* go);
    void UnregisterObject(GameObject* go);
    void Tag(GameObject* go);
    void Untag(GameObject* go);
    void QueueDestroy(Object* obj, float delaySeconds);
    void DestroyNow(Object* obj);
    void DestroyComponentNow(Component* c);
    void MarkPersistent(Object* obj);
    void AddToPhases(Behaviour* b, unsigned mask);
    void RemoveFromPhases(Behaviour* b);
    void QueueStart(Behaviour* b);
    void DeferActivation(Component* c);
    void CompactPhase(int phase);
    void DestroyGameObjectNow(GameObject* go);
    void TearDown(GameObject* go);

    static inline ObjectWorld* s_current = nullptr;
    std::unique_ptr<TaskScheduler> m_tasks;
    std::vector<GameObject*> m_objects;
    std::unordered_map<std::string, std::vector<GameObject*>> m_tagged;  ///< all but "Untagged"
    std::vector<Behaviour*> m_phases[3];
    bool m_phaseDirty[3] = {false, false, false};
    size_t m_phaseHoles[3] = {0, 0, 0};
    int m_phaseRunning = -1;
    struct PendingRef {
        uint32_t slot, generation;
    };
    std::vector<PendingRef> m_startQueue;
    std::vector<PendingRef> m_destroyQueue;
    struct Delayed {
        PendingRef ref;
        double due;
        uint64_t sequence;
    };
    /// Heap order: the earliest due (then the earliest call) on top.
    static bool LaterDue(const Delayed& a, const Delayed& b) {
        return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
    }
    std::vector<Delayed> m_delayedDestroys;
    uint64_t m_delayedSequence = 0;
    std::vector<PendingRef> m_deferredActivation;
    int m_activationHolds = 0;
    uint64_t m_destroyCount = 0;
    int m_activeSceneId = 0;
};

/// RAII hold on activation (see ObjectWorld::HoldActivation).
class ActivationHold {
public:
    ActivationHold();
    ~ActivationHold();
    ActivationHold(const ActivationHold&) = delete;
    ActivationHold& operator=(const ActivationHold&) = delete;
};

}  // namespace eng
