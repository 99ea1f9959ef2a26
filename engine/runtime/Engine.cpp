#include "engine/runtime/Engine.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/object/TaskScheduler.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Application.h"

namespace eng {

Engine::Engine(const EngineConfig& config) : m_config(config), m_world(std::make_unique<ObjectWorld>()) {
    if (s_current) Log::Error("a second Engine was created while one is running");
    s_current = this;
    Time::Reset();
    Time::SetFixedDeltaTime(config.fixedDeltaTime);
    Time::SetMaximumDeltaTime(config.maximumDeltaTime);
    // Must come before the preferences open, since it applies config.dataDir, which decides the
    // folder they are read from.
    Application::ResetForEngine(config);
    Random::InitState(config.seed);
    PreferenceStore::Open(Application::PersistentDataPath());
    if (config.installModules) {
        if (s_installer)
            s_installer(*this);
        else
            Log::Error("the engine was asked for its standard systems, but none are linked in");
    }
}

Engine::~Engine() {
    Shutdown();
    if (s_current == this) s_current = nullptr;
}

EngineSystem* Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
    m_systems.push_back(std::move(system));
    return m_systems.back().get();
}

// ---- the frame

void Engine::Frame(float deltaSeconds) {
    if (m_shutDown) return;
    if (deltaSeconds < 0.0f) deltaSeconds = 0.0f;
    // 1. time and input
    ++Time::s_frameCount;
    Time::s_unscaledDeltaTime = deltaSeconds;
    Time::s_unscaledTime += deltaSeconds;
    float capped = std::min(deltaSeconds, Time::s_maximumDeltaTime);
    Time::s_deltaTime = capped * Time::s_timeScale;
    Time::s_time += Time::s_deltaTime;
    for (auto& s : m_systems) s->PollInput();

    // 2. fixed steps
    m_fixedAccumulator += Time::s_deltaTime;
    const double fixed = Time::s_fixedDeltaTime;
    int steps = 0;
    while (m_fixedAccumulator + 1e-7 >= fixed) {
        if (m_config.maximumFixedStepsPerFrame > 0 && steps >= m_config.maximumFixedStepsPerFrame) {
            // One long frame must not make the next ones long too: the time past the cap is
            // dropped (the simulation falls behind game time instead).
            m_fixedAccumulator = 0.0;
            break;
        }
        ++steps;
        m_fixedAccumulator -= fixed;
        Time::s_fixedTime += fixed;
        ++Time::s_fixedStepCount;
        Time::s_inFixedStep = true;
        m_world->RunStarts();
        m_world->RunPhase(ObjectWorld::Phase::FixedUpdate);
        m_world->Tasks().Run(TaskWait::PhysicsStep);
        for (auto& s : m_systems) s->PhysicsStep(Time::s_fixedDeltaTime);
        Time::s_inFixedStep = false;
    }
    if (m_fixedAccumulator < 0.0) m_fixedAccumulator = 0.0;

    // 3. Start, Update, waiting tasks
    for (auto& s : m_systems) s->BeforeUpdate();
    m_world->RunStarts();
    m_world->RunPhase(ObjectWorld::Phase::Update);
    m_world->Tasks().Run(TaskWait::NextFrame);

    // 4. scene loads that complete
    for (auto& s : m_systems) s->AfterUpdate();

    // 5. animation, LateUpdate
    for (auto& s : m_systems) s->Animate(Time::s_deltaTime);
    m_world->RunPhase(ObjectWorld::Phase::LateUpdate);
    for (auto& s : m_systems) s->AfterLateUpdate();

    // 6. render
    for (auto& s : m_systems) s->Render();

    // 7. end of frame
    m_world->Tasks().Run(TaskWait::EndOfFrame);
    for (auto& s : m_systems) s->EndOfFrame();

    // 8. deferred destroys
    m_world->ProcessDestroys();

    // 9. saves that finished on the store's writer thread
    PreferenceStore::Poll();
}

void Engine::Shutdown() {
    if (m_shutDown) return;
    Application::SetQuitting(true);
    // Sent while the objects and systems still exist, so quit handlers can use them.
    m_world->SendApplicationQuit();
    m_shutDown = true;
    // Every object goes (OnDestroy may create nothing: we are shutting down), then the systems.
    m_world->DestroyAll();
    // Reverse order lets a system still rely on those added before it while it shuts down.
    for (auto it = m_systems.rbegin(); it != m_systems.rend(); ++it) (*it)->Shutdown();
    m_systems.clear();
    PreferenceStore::Close();  // saves what is pending
}

}  // namespace eng
