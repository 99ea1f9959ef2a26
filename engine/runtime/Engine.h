#pragma once
// The engine: owns the scene objects, the systems and the frame loop.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/EngineSystem.h"
#include "engine/runtime/FrameTask.h"

namespace eng {

class Object;
class GameObject;
class Component;
class Behaviour;
class TaskScheduler;

struct EngineConfig {
    bool headless = true;        ///< no window, no GL, null audio
    bool offscreen = false;      ///< GL without a display
    bool installModules = true;  ///< create the standard systems (physics, render, audio, ...)
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    uint32_t seed = 0;
    std::string dataDir;  ///< preference store and saved files; empty: the user's data folder
};

class Engine {
public:
    explicit Engine(const EngineConfig& config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine (one at a time), or null.
    static Engine* Current() { return s_current; }
    const EngineConfig& Config() const { return m_config; }

    /// Runs one frame of `deltaSeconds` unscaled time (see docs/architecture.md for the order).
    void Frame(float deltaSeconds);
    /// OnApplicationQuit, then destroys every object and shuts the systems down. Idempotent.
    void Shutdown();

    /// Adds a system; hooks run in the order of adding. Returns the system.
    EngineSystem* AddSystem(std::unique_ptr<EngineSystem> system);
    template <typename T>
    T* GetSystem() const {
        for (const auto& s : m_systems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    TaskScheduler& Tasks() { return *m_tasks; }
    size_t ObjectCount() const { return m_objects.size(); }
    const std::vector<GameObject*>& Objects() const { return m_objects; }
    /// Scene id given to new root objects (the scene manager sets it while loading).
    int ActiveSceneId() const { return m_activeSceneId; }
    void SetActiveSceneId(int id) { m_activeSceneId = id; }

    // -- used by the object model
    void RegisterObject(GameObject* go);
    void UnregisterObject(GameObject* go);
    void QueueDestroy(Object* obj, float delaySeconds);
    void DestroyNow(Object* obj);
    void DestroyComponentNow(Component* c);
    void MarkPersistent(Object* obj);
    void AddToPhases(Behaviour* b, unsigned mask);
    void RemoveFromPhases(Behaviour* b);
    void QueueStart(Behaviour* b);
    /// While held, components of newly built objects wait for Awake/OnEnable until the outermost
    /// hold is released; then they run in the order they were added (copies, scene loads).
    void HoldActivation();
    void ReleaseActivation();
    bool ActivationHeld() const { return m_activationHolds > 0; }
    void DeferActivation(Component* c);
    /// Sends OnApplicationPause(paused) to every active behaviour.
    void SendApplicationPause(bool paused);

private:
    void RunStarts();
    void RunPhase(int phase);
    void CompactPhase(int phase);
    void ProcessDestroys();
    void DestroyGameObjectNow(GameObject* go);
    void TearDown(GameObject* go);

    static inline Engine* s_current = nullptr;
    EngineConfig m_config;
    std::vector<std::unique_ptr<EngineSystem>> m_systems;
    std::unique_ptr<TaskScheduler> m_tasks;
    std::vector<GameObject*> m_objects;
    std::vector<Behaviour*> m_phases[3];
    bool m_phaseDirty[3] = {false, false, false};
    int m_phaseRunning = -1;
    struct PendingRef {
        uint32_t slot, generation;
    };
    std::vector<PendingRef> m_startQueue;
    std::vector<PendingRef> m_destroyQueue;
    struct Delayed {
        PendingRef ref;
        double due;
    };
    std::vector<Delayed> m_delayedDestroys;
    std::vector<PendingRef> m_deferredActivation;
    int m_activationHolds = 0;
    int m_activeSceneId = 0;
    bool m_shutDown = false;
    double m_fixedAccumulator = 0.0;
};

/// RAII hold on activation (see Engine::HoldActivation).
class ActivationHold {
public:
    ActivationHold();
    ~ActivationHold();
    ActivationHold(const ActivationHold&) = delete;
    ActivationHold& operator=(const ActivationHold&) = delete;
};

}  // namespace eng
