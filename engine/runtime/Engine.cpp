#include "engine/runtime/Engine.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/TaskScheduler.h"
#include "engine/runtime/Time.h"

namespace eng {

void InstallEngineModules(Engine& engine);  // EngineModules.cpp

namespace {
constexpr int PHASE_UPDATE = 0, PHASE_FIXED = 1, PHASE_LATE = 2;
constexpr unsigned PHASE_BITS[3] = {Behaviour::PHASE_UPDATE, Behaviour::PHASE_FIXED_UPDATE, Behaviour::PHASE_LATE_UPDATE};
}  // namespace

Engine::Engine(const EngineConfig& config) : m_config(config), m_tasks(std::make_unique<TaskScheduler>()) {
    if (s_current) Log::Error("a second Engine was created while one is running");
    s_current = this;
    Time::Reset();
    Time::SetFixedDeltaTime(config.fixedDeltaTime);
    Time::SetMaximumDeltaTime(config.maximumDeltaTime);
    Application::ResetForEngine(config);
    Random::InitState(config.seed);
    PreferenceStore::Open(Application::PersistentDataPath());
    if (config.installModules) InstallEngineModules(*this);
}

Engine::~Engine() {
    Shutdown();
    if (s_current == this) s_current = nullptr;
}

EngineSystem* Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
    m_systems.push_back(std::move(system));
    return m_systems.back().get();
}

// ---- objects

void Engine::RegisterObject(GameObject* go) {
    go->m_engineIndex = static_cast<int>(m_objects.size());
    m_objects.push_back(go);
}

void Engine::UnregisterObject(GameObject* go) {
    int i = go->m_engineIndex;
    if (i < 0 || i >= static_cast<int>(m_objects.size()) || m_objects[static_cast<size_t>(i)] != go) return;
    GameObject* last = m_objects.back();
    m_objects[static_cast<size_t>(i)] = last;
    last->m_engineIndex = i;
    m_objects.pop_back();
    go->m_engineIndex = -1;
}

void Engine::MarkPersistent(Object* obj) {
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->GetGameObject();
    if (!go) return;
    go->GetTransform()->Root()->GetGameObject()->m_sceneId = GameObject::PERSISTENT_SCENE;
}

void Engine::QueueDestroy(Object* obj, float delaySeconds) {
    if (!obj || obj->m_destroyPending) return;
    if (delaySeconds > 0.0f) {
        m_delayedDestroys.push_back({{obj->Slot(), obj->Generation()}, Time::GameTimeAsDouble() + delaySeconds});
        return;
    }
    obj->m_destroyPending = true;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        // Children read as pending too, so finds and queries skip them for the rest of the frame.
        std::vector<Transform*> stack(go->GetTransform()->Children());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->GetGameObject()->m_destroyPending = true;
            for (Transform* c : t->Children()) stack.push_back(c);
        }
    }
    m_destroyQueue.push_back({obj->Slot(), obj->Generation()});
}

void Engine::DestroyNow(Object* obj) {
    if (!obj) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        DestroyGameObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (auto* owner = c->GetGameObject(); owner && owner->GetTransform() == c) {
            Log::Error("a Transform cannot be destroyed on its own; destroy its game object", LogName(owner));
            c->m_destroyPending = false;
            return;
        }
        DestroyComponentNow(c);
    } else {
        obj->OnDestroyRequested(true);
    }
}

void Engine::DestroyComponentNow(Component* c) {
    GameObject* go = c->GetGameObject();
    if (!go) {
        delete c;
        return;
    }
    go->DeactivateComponent(c);
    if (c->m_isBehaviour) m_tasks->StopAll(static_cast<Behaviour*>(c));
    if (c->m_awoken) c->OnDestroy();
    go->RemoveComponent(c);  // deletes
}

void Engine::TearDown(GameObject* go) {
    // Depth first: children go before their parent, so a child's OnDestroy still sees its parent.
    go->m_tearingDown = true;
    go->m_destroyPending = true;
    auto& children = go->m_transform->m_children;
    while (!children.empty()) {
        Transform* child = children.back();
        TearDown(child->GetGameObject());
    }
    bool wasActive = go->m_activeInHierarchy;
    go->m_activeInHierarchy = false;
    if (wasActive)
        for (size_t i = 0; i < go->m_components.size(); ++i) go->DeactivateComponent(go->m_components[i].get());
    for (size_t i = 0; i < go->m_components.size(); ++i) {
        Component* c = go->m_components[i].get();
        if (c->m_isBehaviour) {
            m_tasks->StopAll(static_cast<Behaviour*>(c));
            RemoveFromPhases(static_cast<Behaviour*>(c));
        }
        if (c->m_awoken) {
            c->m_awoken = false;
            c->OnDestroy();
        }
    }
    if (Transform* parent = go->m_transform->m_parent) {
        parent->RemoveChild(go->m_transform);
        go->m_transform->m_parent = nullptr;
    }
    UnregisterObject(go);
    delete go;
}

void Engine::DestroyGameObjectNow(GameObject* go) {
    if (go->m_tearingDown) return;
    Transform* parent = go->m_transform->m_parent;
    TearDown(go);
    if (parent) {
        GameObject* pg = parent->GetGameObject();
        for (size_t i = 0; i < pg->m_components.size(); ++i) pg->m_components[i]->OnTransformChildrenChanged();
    }
}

void Engine::ProcessDestroys() {
    if (!m_delayedDestroys.empty()) {
        double now = Time::GameTimeAsDouble();
        for (size_t i = 0; i < m_delayedDestroys.size();) {
            if (m_delayedDestroys[i].due <= now + 1e-9) {
                PendingRef r = m_delayedDestroys[i].ref;
                m_delayedDestroys.erase(m_delayedDestroys.begin() + static_cast<std::ptrdiff_t>(i));
                if (Object* o = Object::Resolve(r.slot, r.generation)) QueueDestroy(o, 0.0f);
            } else {
                ++i;
            }
        }
    }
    // OnDestroy may destroy more; keep going until the queue is empty.
    for (size_t i = 0; i < m_destroyQueue.size(); ++i) {
        PendingRef r = m_destroyQueue[i];
        if (Object* o = Object::Resolve(r.slot, r.generation)) DestroyNow(o);
    }
    m_destroyQueue.clear();
}

// ---- phases

void Engine::AddToPhases(Behaviour* b, unsigned mask) {
    for (int p = 0; p < 3; ++p) {
        if (!(mask & PHASE_BITS[p]) || b->m_phaseIndex[p] >= 0) continue;
        b->m_phaseIndex[p] = static_cast<int32_t>(m_phases[p].size());
        m_phases[p].push_back(b);
    }
}

void Engine::RemoveFromPhases(Behaviour* b) {
    for (int p = 0; p < 3; ++p) {
        int32_t i = b->m_phaseIndex[p];
        if (i < 0) continue;
        m_phases[p][static_cast<size_t>(i)] = nullptr;
        b->m_phaseIndex[p] = -1;
        m_phaseDirty[p] = true;
    }
    if (m_phaseRunning < 0)
        for (int p = 0; p < 3; ++p) CompactPhase(p);
}

void Engine::CompactPhase(int p) {
    if (!m_phaseDirty[p]) return;
    auto& v = m_phases[p];
    size_t w = 0;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i]) {
            v[w] = v[i];
            v[w]->m_phaseIndex[p] = static_cast<int32_t>(w);
            ++w;
        }
    v.resize(w);
    m_phaseDirty[p] = false;
}

void Engine::QueueStart(Behaviour* b) {
    if (b->m_startQueued) return;
    b->m_startQueued = true;
    m_startQueue.push_back({b->Slot(), b->Generation()});
}

void Engine::RunStarts() {
    if (m_startQueue.empty()) return;
    std::vector<PendingRef> queue;
    queue.swap(m_startQueue);
    for (const PendingRef& r : queue) {
        auto* b = static_cast<Behaviour*>(Object::Resolve(r.slot, r.generation));
        if (!b) continue;
        b->m_startQueued = false;
        if (b->m_started || !b->IsActiveAndEnabled()) continue;
        b->m_started = true;
        b->Start();
    }
}

void Engine::RunPhase(int p) {
    m_phaseRunning = p;
    auto& v = m_phases[p];
    const size_t count = v.size();  // behaviours added during the phase wait for the next one
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = v[i];
        if (!b || !b->m_started) continue;
        switch (p) {
            case PHASE_UPDATE: b->Update(); break;
            case PHASE_FIXED: b->FixedUpdate(); break;
            default: b->LateUpdate(); break;
        }
    }
    m_phaseRunning = -1;
    for (int q = 0; q < 3; ++q) CompactPhase(q);
}

// ---- activation holds

void Engine::HoldActivation() { ++m_activationHolds; }

void Engine::ReleaseActivation() {
    if (m_activationHolds == 0 || --m_activationHolds > 0) return;
    std::vector<PendingRef> pending;
    pending.swap(m_deferredActivation);
    for (const PendingRef& r : pending) {
        auto* c = static_cast<Component*>(Object::Resolve(r.slot, r.generation));
        if (c && c->GetGameObject()) c->GetGameObject()->ActivateComponent(c);
    }
}

void Engine::DeferActivation(Component* c) { m_deferredActivation.push_back({c->Slot(), c->Generation()}); }

ActivationHold::ActivationHold() {
    if (Engine* e = Engine::Current()) e->HoldActivation();
}
ActivationHold::~ActivationHold() {
    if (Engine* e = Engine::Current()) e->ReleaseActivation();
}

void Engine::SendApplicationPause(bool paused) {
    std::vector<Ref<Behaviour>> targets;
    for (GameObject* go : m_objects) go->ForEachActiveBehaviour([&](Behaviour* b) { targets.emplace_back(b); });
    for (auto& t : targets)
        if (Behaviour* b = t.Get()) b->OnApplicationPause(paused);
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
    while (m_fixedAccumulator + 1e-7 >= fixed) {
        m_fixedAccumulator -= fixed;
        Time::s_fixedTime += fixed;
        ++Time::s_fixedStepCount;
        Time::s_inFixedStep = true;
        RunStarts();
        RunPhase(PHASE_FIXED);
        m_tasks->Run(TaskWait::PhysicsStep);
        for (auto& s : m_systems) s->PhysicsStep(Time::s_fixedDeltaTime);
        Time::s_inFixedStep = false;
    }
    if (m_fixedAccumulator < 0.0) m_fixedAccumulator = 0.0;

    // 3. Start, Update, waiting tasks
    for (auto& s : m_systems) s->BeforeUpdate();
    RunStarts();
    RunPhase(PHASE_UPDATE);
    m_tasks->Run(TaskWait::NextFrame);

    // 4. scene loads that complete
    for (auto& s : m_systems) s->AfterUpdate();

    // 5. animation, LateUpdate
    for (auto& s : m_systems) s->Animate(Time::s_deltaTime);
    RunPhase(PHASE_LATE);
    for (auto& s : m_systems) s->AfterLateUpdate();

    // 6. render
    for (auto& s : m_systems) s->Render();

    // 7. end of frame
    m_tasks->Run(TaskWait::EndOfFrame);
    for (auto& s : m_systems) s->EndOfFrame();

    // 8. deferred destroys
    ProcessDestroys();
}

void Engine::Shutdown() {
    if (m_shutDown) return;
    {
        std::vector<Ref<Behaviour>> targets;
        for (GameObject* go : m_objects) go->ForEachActiveBehaviour([&](Behaviour* b) { targets.emplace_back(b); });
        Application::SetQuitting(true);
        for (auto& t : targets)
            if (Behaviour* b = t.Get()) b->OnApplicationQuit();
    }
    m_shutDown = true;
    m_tasks->Clear();
    // Destroy roots until none is left (OnDestroy may create nothing: we are shutting down).
    while (!m_objects.empty()) {
        GameObject* go = m_objects.back();
        DestroyGameObjectNow(go->GetTransform()->Root()->GetGameObject());
    }
    for (auto it = m_systems.rbegin(); it != m_systems.rend(); ++it) (*it)->Shutdown();
    m_systems.clear();
    PreferenceStore::Close();  // saves what is pending
    m_destroyQueue.clear();
    m_delayedDestroys.clear();
    m_startQueue.clear();
}

}  // namespace eng
