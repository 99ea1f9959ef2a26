/*
 * Builds game objects, switches their components on and off with the hierarchy, and looks objects
 * up by name or tag. A change of the active flag passes through UpdateActiveInHierarchy, which
 * visits an object's own components before its children and hands each component to
 * ActivateComponent or DeactivateComponent. Those two run the callbacks and keep the current
 * ObjectWorld's start queue and phase lists in step. The world also holds the object and tag lists
 * that the searches walk, so an object has to be registered there before it can be found.
 */
#include "engine/object/GameObject.h"

#include "engine/base/Log.h"
#include "engine/object/ObjectWorld.h"
#include "engine/object/SceneObserver.h"
#include "engine/object/TaskScheduler.h"

namespace eng {

// The Transform sits on the heap, so m_transform stays valid when the unique_ptr moves into the
// list and when the list grows. It is the first component added.
GameObject::GameObject(const std::string& name) : Object(name) {
    auto t = std::make_unique<Transform>();
    m_transform = t.get();
    t->m_gameObject = this;
    m_components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    ObjectWorld* e = ObjectWorld::Current();
    if (!e) {
        Log::Error("GameObject::Create needs a running engine");
        return nullptr;
    }
    auto* go = new GameObject(name);
    // Registration comes before activation, so callbacks run by the first activation already find
    // the object in the world's lists.
    e->RegisterObject(go);
    go->m_sceneId = e->ActiveSceneId();
    if (parent) {
        go->m_transform->SetParent(parent, false);  // also settles active-in-hierarchy
    } else {
        // A new object starts with m_activeInHierarchy false, so this call sees a change and
        // activates the Transform.
        go->UpdateActiveInHierarchy(true);
    }
    return go;
}

// Only the root's m_sceneId counts. A child's own value is ignored while it has a parent, so
// reparenting moves a whole subtree to another scene without writing to it.
int GameObject::SceneId() const {
    const Transform* root = m_transform->Root();
    return root->GetGameObject()->m_sceneId;
}

// Hands out the world's own list, not a copy: creating or destroying objects while walking it
// changes what is being walked.
const std::vector<GameObject*>& GameObject::All() {
    static const std::vector<GameObject*> none;
    ObjectWorld* e = ObjectWorld::Current();
    return e ? e->Objects() : none;
}

void GameObject::SetTag(std::string tag) {
    if (tag == m_tag) return;
    // An object that is not registered just stores the tag; RegisterObject indexes it later.
    ObjectWorld* w = m_engineIndex >= 0 ? ObjectWorld::Current() : nullptr;
    // Untag looks the list up by the old m_tag, so it must run before the assignment, and Tag
    // after it.
    if (w) w->Untag(this);
    m_tag = std::move(tag);
    if (w) w->Tag(this);
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    ObjectWorld* w = ObjectWorld::Current();
    const std::vector<GameObject*>* list = w ? w->TaggedObjects(tag) : nullptr;
    if (!list) return nullptr;
    for (GameObject* go : *list)
        if (go->ActiveInHierarchy() && !go->IsDestroyPending() && go->SceneId() != TEMPLATE_SCENE) return go;
    return nullptr;
}

// Appends to `out` without clearing it, so results of several tags can be gathered in one vector.
void GameObject::FindGameObjectsWithTag(const std::string& tag, std::vector<GameObject*>& out) {
    ObjectWorld* w = ObjectWorld::Current();
    const std::vector<GameObject*>* list = w ? w->TaggedObjects(tag) : nullptr;
    if (!list) return;
    for (GameObject* go : *list)
        if (go->ActiveInHierarchy() && !go->IsDestroyPending() && go->SceneId() != TEMPLATE_SCENE) out.push_back(go);
}

GameObject* GameObject::Find(const std::string& name) {
    ++s_wideSearches;
    for (GameObject* go : All())
        if (go->ActiveInHierarchy() && !go->IsDestroyPending() && go->Name() == name) return go;
    return nullptr;
}

Component* GameObject::AddComponentRaw(std::unique_ptr<Component> component, unsigned phaseMask) {
    Component* c = component.get();
    // Owner and phase mask are set before activation, because ActivateComponent passes the mask to
    // the world and Awake may ask for the game object. On an inactive object the component is only
    // stored and wakes when the object becomes active.
    c->m_gameObject = this;
    c->m_phaseMask = phaseMask;
    m_components.push_back(std::move(component));
    if (m_activeInHierarchy) ActivateComponent(c);
    return c;
}

void GameObject::SetLayer(int layer) {
    if (layer == m_layer) return;
    // Stored before the callbacks, so OnLayerChanged reads the new layer.
    m_layer = layer;
    for (size_t i = 0; i < m_components.size(); ++i) m_components[i]->OnLayerChanged();
    if (SceneObserver* o = SceneObserver::Current()) o->LayerChanged(this);
}

// Keeps one count per contact kind and tells the observer only when a count moves between zero and
// non-zero. With two behaviours wanting collisions, 0 to 1 is reported, 1 to 2 and 2 to 1 are not,
// and 1 to 0 is.
void GameObject::CountInterest(const Component* c, int delta) {
    // The order must match the indices WantsCollisions (0 and 1) and WantsTriggers (2 and 3) read
    // from m_interest.
    static constexpr unsigned BITS[4] = {Behaviour::WANTS_COLLISION, Behaviour::WANTS_COLLISION_STAY,
                                         Behaviour::WANTS_TRIGGER, Behaviour::WANTS_TRIGGER_STAY};
    bool crossed = false;
    for (int k = 0; k < 4; ++k) {
        if (!(c->m_phaseMask & BITS[k])) continue;
        bool before = m_interest[k] > 0;
        m_interest[k] = uint16_t(int(m_interest[k]) + delta);
        crossed |= before != (m_interest[k] > 0);
    }
    if (crossed)
        if (SceneObserver* o = SceneObserver::Current()) o->ContactInterestChanged(this);
}

// Under an inactive parent only m_activeSelf changes: the hierarchy flag stays false and no
// callback runs until the parent is activated.
void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    Transform* parent = m_transform->Parent();
    UpdateActiveInHierarchy(parent ? parent->GetGameObject()->m_activeInHierarchy : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    // An object being torn down can never become active again, whatever its callbacks ask for.
    bool now = m_activeSelf && parentActive && !m_tearingDown;
    if (now == m_activeInHierarchy) return;  // nothing below changes either
    m_activeInHierarchy = now;
    if (now) {
        // Index loops: callbacks may add components or children.
        for (size_t i = 0; i < m_components.size() && m_activeInHierarchy;) {
            Component* c = m_components[i].get();
            ActivateComponent(c);
            // A component that removed itself during Awake leaves the next one at index i.
            if (i < m_components.size() && m_components[i].get() == c) ++i;
        }
        // A callback may have deactivated the object (or its parent): the children follow what it is
        // now, not what it was when this began.
        for (size_t i = 0; i < m_transform->m_children.size() && m_activeInHierarchy; ++i)
            m_transform->m_children[i]->GetGameObject()->UpdateActiveInHierarchy(true);
    } else {
        for (size_t i = 0; i < m_components.size(); ++i) DeactivateComponent(m_components[i].get());
        for (size_t i = 0; i < m_transform->m_children.size(); ++i)
            m_transform->m_children[i]->GetGameObject()->UpdateActiveInHierarchy(false);
    }
}

void GameObject::ActivateComponent(Component* c) {
    if (!c || !m_activeInHierarchy || m_tearingDown) return;
    ObjectWorld* e = ObjectWorld::Current();
    // While a hold is in force the whole step is put off. ReleaseActivation calls this method
    // again, and the checks above are then made afresh.
    if (e && e->ActivationHeld()) {
        e->DeferActivation(c);
        return;
    }
    if (!c->m_awoken) {
        Ref<Component> alive(c);
        // Set before the call, so an activation that comes back here from inside Awake does not
        // run Awake twice.
        c->m_awoken = true;
        c->Awake();
        // Awake may have destroyed the component, deactivated the object or disabled the component.
        if (!alive || !m_activeInHierarchy) return;
    }
    // m_callbacksEnabled pairs the callbacks: OnEnable is not repeated without an OnDisable
    // between, and DeactivateComponent skips components that were never enabled.
    if (c->m_enabled && !c->m_callbacksEnabled) {
        c->m_callbacksEnabled = true;
        if (c->m_isBehaviour) {
            auto* b = static_cast<Behaviour*>(c);
            if (e) {
                // Start is not run here; it waits in the queue for RunStarts, and RunPhase passes
                // over the behaviour until then.
                if (!b->m_started) e->QueueStart(b);
                e->AddToPhases(b, c->m_phaseMask);
            }
            if (c->m_phaseMask & Behaviour::WANTS_ANY_CONTACT) CountInterest(c, 1);
        }
        c->OnEnable();
    }
}

void GameObject::DeactivateComponent(Component* c) {
    if (!c) return;
    bool stopTasks = !m_activeInHierarchy || m_tearingDown;
    if (c->m_callbacksEnabled) {
        // Cleared before OnDisable, so a nested deactivation does not run the callback or lower
        // the interest counts a second time.
        c->m_callbacksEnabled = false;
        if (c->m_isBehaviour) {
            if (ObjectWorld* e = ObjectWorld::Current()) e->RemoveFromPhases(static_cast<Behaviour*>(c));
            if (c->m_phaseMask & Behaviour::WANTS_ANY_CONTACT) CountInterest(c, -1);
        }
        c->OnDisable();
    }
    // Deactivating the object ends its tasks; disabling only the behaviour does not.
    if (stopTasks && c->m_isBehaviour) static_cast<Behaviour*>(c)->StopAllTasks();
}

// Erasing the unique_ptr deletes the component and moves later ones down an index, which the
// activation loop allows for.
void GameObject::RemoveComponent(Component* c) {
    for (auto it = m_components.begin(); it != m_components.end(); ++it)
        if (it->get() == c) {
            m_components.erase(it);
            return;
        }
}

}  // namespace eng
