#pragma once
// The engine: owns the object world, the systems and the frame loop.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/ObjectWorld.h"
#include "engine/runtime/EngineSystem.h"

namespace eng {

class GameObject;
class TaskScheduler;

struct EngineConfig {
    bool headless = true;        ///< no window, no GL, null audio
    bool offscreen = false;      ///< GL without a display
    bool installModules = true;  ///< create the standard systems (physics, render, audio, ...)
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    /// Fixed steps one frame may run at most (0: no limit); the accumulated time past them is dropped.
    int maximumFixedStepsPerFrame = 4;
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

    /// What `installModules` installs: the composition root above every system sets it once at
    /// start-up (engine/EngineModules.cpp). Without it an engine has no systems.
    using ModuleInstaller = void (*)(Engine&);
    static void SetModuleInstaller(ModuleInstaller installer) { s_installer = installer; }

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

    ObjectWorld& World() { return *m_world; }
    TaskScheduler& Tasks() { return m_world->Tasks(); }
    size_t ObjectCount() const { return m_world->ObjectCount(); }
    const std::vector<GameObject*>& Objects() const { return m_world->Objects(); }
    /// Scene id given to new root objects (the scene manager sets it while loading).
    int ActiveSceneId() const { return m_world->ActiveSceneId(); }
    void SetActiveSceneId(int id) { m_world->SetActiveSceneId(id); }

private:
    static inline Engine* s_current = nullptr;
    static inline ModuleInstaller s_installer = nullptr;
    EngineConfig m_config;
    std::unique_ptr<ObjectWorld> m_world;
    std::vector<std::unique_ptr<EngineSystem>> m_systems;
    bool m_shutDown = false;
    double m_fixedAccumulator = 0.0;
};

}  // namespace eng
