/*
 * Keeps the lists of live game objects, tags and per-phase behaviours, and carries out starts,
 * deferred activations and destruction. Destroy requests, starts and held activations are queued
 * as slot and generation pairs and resolved again when their turn comes, so entries whose object
 * has died meanwhile are skipped. List positions are stored in the objects themselves, which makes
 * removal cheap but means a moved entry must have its index updated. Callbacks may re-enter the
 * world at many points, so flags and queues are mostly updated before a callback runs.
 */
#include "engine/object/ObjectWorld.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/TaskScheduler.h"

namespace eng {

namespace {
constexpr int PHASE_UPDATE = 0, PHASE_FIXED = 1;
// Indexed like m_phases and m_phaseIndex; RunPhase uses the Phase value as the same index.
constexpr unsigned PHASE_BITS[3] = {Behaviour::PHASE_UPDATE, Behaviour::PHASE_FIXED_UPDATE, Behaviour::PHASE_LATE_UPDATE};
}  // namespace

ObjectWorld::ObjectWorld() : m_tasks(std::make_unique<TaskScheduler>()) {
    if (s_current) Log::Error("a second object world was created while one is running");
    s_current = this;
}

ObjectWorld::~ObjectWorld() {
    // Done while this world is still current, because the teardown callbacks and
    // DeactivateComponent reach it through Current().
    DestroyAll();
    if (s_current == this) s_current = nullptr;
}

// ---- objects

void ObjectWorld::RegisterObject(GameObject* go) {
    go->m_engineIndex = static_cast<int>(m_objects.size());
    m_objects.push_back(go);
    Tag(go);
}

// Null when no object was ever listed under the tag; a list that has emptied stays in the map and
// is returned empty.
const std::vector<GameObject*>* ObjectWorld::TaggedObjects(const std::string& tag) const {
    auto it = m_tagged.find(tag);
    return it == m_tagged.end() ? nullptr : &it->second;
}

void ObjectWorld::Tag(GameObject* go) {
    // Objects with the default tag are not indexed, and an index of 0 or more means the object is
    // already listed.
    if (go->m_tag == "Untagged" || go->m_tagIndex >= 0) return;
    std::vector<GameObject*>& list = m_tagged[go->m_tag];
    go->m_tagIndex = static_cast<int>(list.size());
    list.push_back(go);
}

void ObjectWorld::Untag(GameObject* go) {
    if (go->m_tagIndex < 0) return;
    auto it = m_tagged.find(go->m_tag);
    if (it != m_tagged.end()) {
        std::vector<GameObject*>& list = it->second;
        const size_t i = static_cast<size_t>(go->m_tagIndex);
        if (i < list.size() && list[i] == go) {
            // The last entry fills the gap, so removal does not shift the list, but its order
            // changes: taking A out of A, B, C leaves C, B with C's index now 0.
            list[i] = list.back();
            list[i]->m_tagIndex = go->m_tagIndex;
            list.pop_back();
        }
    }
    // Reset last: when the object was itself the last entry, the swap above has just written its
    // old index back.
    go->m_tagIndex = -1;
}

void ObjectWorld::UnregisterObject(GameObject* go) {
    Untag(go);
    int i = go->m_engineIndex;
    if (i < 0 || i >= static_cast<int>(m_objects.size()) || m_objects[static_cast<size_t>(i)] != go) return;
    GameObject* last = m_objects.back();
    m_objects[static_cast<size_t>(i)] = last;
    // Written before the object's own index is cleared, which matters when the object is itself
    // the last one.
    last->m_engineIndex = i;
    m_objects.pop_back();
    go->m_engineIndex = -1;
}

void ObjectWorld::MarkPersistent(Object* obj) {
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->GetGameObject();
    if (!go) return;
    // The mark goes on the root because SceneId reads it there, so marking a child keeps its whole
    // tree.
    go->GetTransform()->Root()->GetGameObject()->m_sceneId = GameObject::PERSISTENT_SCENE;
}

void ObjectWorld::QueueDestroy(Object* obj, float delaySeconds) {
    // A second request for a pending object does nothing. A delayed request does not set the flag,
    // so an undelayed one can still overtake it; the delayed entry then resolves to null.
    if (!obj || obj->m_destroyPending) return;
    if (delaySeconds > 0.0f) {
        // The due time is absolute game time: a delay of 2 asked for at 10 falls due at 12. The
        // sequence number orders requests due at the same moment.
        m_delayedDestroys.push_back({{obj->Slot(), obj->Generation()}, Time::GameTimeAsDouble() + delaySeconds, m_delayedSequence++});
        std::push_heap(m_delayedDestroys.begin(), m_delayedDestroys.end(), LaterDue);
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

void ObjectWorld::DestroyNow(Object* obj) {
    if (!obj) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        DestroyGameObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (auto* owner = c->GetGameObject(); owner && owner->GetTransform() == c) {
            Log::Error("a Transform cannot be destroyed on its own; destroy its game object", LogName(owner));
            // The Transform lives on, so the flag QueueDestroy may have set is taken back.
            c->m_destroyPending = false;
            return;
        }
        DestroyComponentNow(c);
    } else {
        obj->OnDestroyRequested(true);
    }
}

// The order is OnDisable, end of tasks, OnDestroy, then deletion, so both callbacks still have a
// valid component and owner.
void ObjectWorld::DestroyComponentNow(Component* c) {
    GameObject* go = c->GetGameObject();
    if (!go) {
        // A component without a game object is in no component list, so it is deleted directly.
        delete c;
        return;
    }
    go->DeactivateComponent(c);
    // DeactivateComponent leaves tasks running while the game object is active, so they are
    // stopped here.
    if (c->m_isBehaviour) m_tasks->StopAll(static_cast<Behaviour*>(c));
    // OnDestroy answers Awake: a component that never woke does not get it.
    if (c->m_awoken) c->OnDestroy();
    ++m_destroyCount;
    go->RemoveComponent(c);  // deletes
}

void ObjectWorld::TearDown(GameObject* go) {
    // Depth first: children go before their parent, so a child's OnDestroy still sees its parent.
    go->m_tearingDown = true;
    go->m_destroyPending = true;
    auto& children = go->m_transform->m_children;
    // Ends because each child's TearDown takes that child out of this list through RemoveChild.
    while (!children.empty()) {
        Transform* child = children.back();
        TearDown(child->GetGameObject());
    }
    bool wasActive = go->m_activeInHierarchy;
    // Cleared before the components are deactivated, so OnDisable already sees an inactive object.
    go->m_activeInHierarchy = false;
    if (wasActive)
        for (size_t i = 0; i < go->m_components.size(); ++i) go->DeactivateComponent(go->m_components[i].get());
    // A second pass, so when the object was active all its components have had OnDisable before
    // the first OnDestroy.
    for (size_t i = 0; i < go->m_components.size(); ++i) {
        Component* c = go->m_components[i].get();
        if (c->m_isBehaviour) {
            m_tasks->StopAll(static_cast<Behaviour*>(c));
            RemoveFromPhases(static_cast<Behaviour*>(c));
        }
        if (c->m_awoken) {
            // Cleared first, so a component destroyed again from inside its own OnDestroy does not
            // get the callback twice.
            c->m_awoken = false;
            c->OnDestroy();
        }
    }
    if (Transform* parent = go->m_transform->m_parent) {
        parent->RemoveChild(go->m_transform);
        go->m_transform->m_parent = nullptr;
    }
    UnregisterObject(go);
    // Counts the components and the object itself: three components add 4. It must be read before
    // the delete.
    m_destroyCount += go->m_components.size() + 1;
    delete go;
}

void ObjectWorld::DestroyGameObjectNow(GameObject* go) {
    // An OnDestroy that destroys its own object again lands here and is ignored.
    if (go->m_tearingDown) return;
    // Read before TearDown, which deletes `go`. Only the parent of the destroyed subtree's top is
    // told, not the parents inside it.
    Transform* parent = go->m_transform->m_parent;
    TearDown(go);
    if (parent) {
        GameObject* pg = parent->GetGameObject();
        for (size_t i = 0; i < pg->m_components.size(); ++i) pg->m_components[i]->OnTransformChildrenChanged();
    }
}

void ObjectWorld::ProcessDestroys() {
    // Delayed destroys wait in a heap by due time (then by order of the calls).
    const double now = Time::GameTimeAsDouble() + 1e-9;
    while (!m_delayedDestroys.empty() && m_delayedDestroys.front().due <= now) {
        std::pop_heap(m_delayedDestroys.begin(), m_delayedDestroys.end(), LaterDue);
        PendingRef r = m_delayedDestroys.back().ref;
        m_delayedDestroys.pop_back();
        // Goes through the normal queue, so an object that falls due is marked pending with its
        // children and destroyed in the loop below, in the same call.
        if (Object* o = Object::Resolve(r.slot, r.generation)) QueueDestroy(o, 0.0f);
    }
    // OnDestroy may destroy more; keep going until the queue is empty.
    for (size_t i = 0; i < m_destroyQueue.size(); ++i) {
        // Copied, because DestroyNow may append to the queue and move its storage.
        PendingRef r = m_destroyQueue[i];
        if (Object* o = Object::Resolve(r.slot, r.generation)) DestroyNow(o);
    }
    m_destroyQueue.clear();
}

// ---- phases

void ObjectWorld::AddToPhases(Behaviour* b, unsigned mask) {
    for (int p = 0; p < 3; ++p) {
        // An index of 0 or more means the behaviour is already in that phase, so it is not added
        // twice.
        if (!(mask & PHASE_BITS[p]) || b->m_phaseIndex[p] >= 0) continue;
        b->m_phaseIndex[p] = static_cast<int32_t>(m_phases[p].size());
        m_phases[p].push_back(b);
    }
}

// A list compacts early only with more than 1024 holes that also make up over half of it: 3000
// entries need 1501 holes. The running phase is left alone because RunPhase is walking it by
// index.
void ObjectWorld::RemoveFromPhases(Behaviour* b) {
    // The slot is cleared now and the list compacted once, before the phase next runs: removing
    // many behaviours costs each one O(1).
    for (int p = 0; p < 3; ++p) {
        int32_t i = b->m_phaseIndex[p];
        if (i < 0) continue;
        m_phases[p][static_cast<size_t>(i)] = nullptr;
        b->m_phaseIndex[p] = -1;
        m_phaseDirty[p] = true;
        // A phase that does not run for a while (fixed steps with the time stopped) must not
        // collect holes without end while behaviours come and go.
        if (++m_phaseHoles[p] > 1024 && m_phaseHoles[p] > m_phases[p].size() / 2 && m_phaseRunning != p) CompactPhase(p);
    }
}

// Moves the remaining behaviours forward in their existing order and updates their indices: A,
// null, B becomes A, B, with B's index going from 2 to 1.
void ObjectWorld::CompactPhase(int p) {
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
    m_phaseHoles[p] = 0;
}

void ObjectWorld::QueueStart(Behaviour* b) {
    // A behaviour disabled and enabled again before its Start is queued only once.
    if (b->m_startQueued) return;
    b->m_startQueued = true;
    m_startQueue.push_back({b->Slot(), b->Generation()});
}

void ObjectWorld::RunStarts() {
    if (m_startQueue.empty()) return;
    std::vector<PendingRef> queue;
    // Behaviours queued during a Start go into the emptied member queue and wait for the next
    // RunStarts.
    queue.swap(m_startQueue);
    for (const PendingRef& r : queue) {
        auto* b = static_cast<Behaviour*>(Object::Resolve(r.slot, r.generation));
        if (!b) continue;
        // Cleared even when the behaviour is inactive and skipped, so that enabling it later can
        // queue it again.
        b->m_startQueued = false;
        if (b->m_started || !b->IsActiveAndEnabled()) continue;
        b->m_started = true;
        b->Start();
    }
}

void ObjectWorld::RunPhase(Phase phase) {
    const int p = static_cast<int>(phase);
    CompactPhase(p);
    // Stops RemoveFromPhases from compacting this list during the walk; behaviours removed
    // meanwhile read as null and are skipped.
    m_phaseRunning = p;
    auto& v = m_phases[p];
    const size_t count = v.size();  // behaviours added during the phase wait for the next one
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = v[i];
        // A behaviour enabled but not yet handled by RunStarts gets no phase callback.
        if (!b || !b->m_started) continue;
        switch (p) {
            case PHASE_UPDATE: b->Update(); break;
            case PHASE_FIXED: b->FixedUpdate(); break;
            default: b->LateUpdate(); break;
        }
    }
    m_phaseRunning = -1;
}

// ---- activation holds

void ObjectWorld::HoldActivation() { ++m_activationHolds; }

void ObjectWorld::ReleaseActivation() {
    // Holds nest: with two in force the first release only lowers the count, and the second runs
    // what was deferred. A release with no hold does nothing.
    if (m_activationHolds == 0 || --m_activationHolds > 0) return;
    std::vector<PendingRef> pending;
    pending.swap(m_deferredActivation);
    for (const PendingRef& r : pending) {
        auto* c = static_cast<Component*>(Object::Resolve(r.slot, r.generation));
        // ActivateComponent checks the state again, so a component whose object became inactive
        // during the hold stays asleep.
        if (c && c->GetGameObject()) c->GetGameObject()->ActivateComponent(c);
    }
}

void ObjectWorld::DeferActivation(Component* c) { m_deferredActivation.push_back({c->Slot(), c->Generation()}); }

// Holds activation for the lifetime of this object, so an early return from the scope also
// releases it.
ActivationHold::ActivationHold() {
    if (ObjectWorld* w = ObjectWorld::Current()) w->HoldActivation();
}
ActivationHold::~ActivationHold() {
    if (ObjectWorld* w = ObjectWorld::Current()) w->ReleaseActivation();
}

void ObjectWorld::SendApplicationPause(bool paused) {
    // Targets are collected as refs before any callback runs, since a callback may create or
    // destroy objects and so change m_objects. Those destroyed meanwhile read null and are
    // skipped.
    std::vector<Ref<Behaviour>> targets;
    for (GameObject* go : m_objects) go->ForEachActiveBehaviour([&](Behaviour* b) { targets.emplace_back(b); });
    for (auto& t : targets)
        if (Behaviour* b = t.Get()) b->OnApplicationPause(paused);
}

void ObjectWorld::SendApplicationQuit() {
    std::vector<Ref<Behaviour>> targets;
    for (GameObject* go : m_objects) go->ForEachActiveBehaviour([&](Behaviour* b) { targets.emplace_back(b); });
    // Quit callbacks may destroy other targets, so each ref is resolved just before its call.
    for (auto& t : targets)
        if (Behaviour* b = t.Get()) b->OnApplicationQuit();
}

void ObjectWorld::DestroyAll() {
    m_tasks->Clear();
    // Destroy roots until none is left.
    while (!m_objects.empty()) {
        GameObject* go = m_objects.back();
        // Starting from the root takes the whole tree down at once. The list is read afresh each
        // time, so objects created by an OnDestroy are destroyed too.
        DestroyGameObjectNow(go->GetTransform()->Root()->GetGameObject());
    }
    // Cleared after the teardown, because its callbacks may still have queued work.
    m_destroyQueue.clear();
    m_delayedDestroys.clear();
    m_startQueue.clear();
    m_deferredActivation.clear();
}

}  // namespace eng
