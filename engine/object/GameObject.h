#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/object/Transform.h"

namespace eng {

/// A scene object: a name, tag, layer, an active flag, one Transform and a list of components.
/// Created through GameObject::Create; owned by the engine; destroyed with Object::Destroy.
class GameObject final : public Object {
public:
    /// A new active object (under `parent` when given), in the active scene.
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);

    Transform* GetTransform() const { return m_transform; }
    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    /// Activation runs Awake (first time) and OnEnable down the hierarchy; deactivation runs OnDisable
    /// and stops the frame tasks of the object's behaviours.
    void SetActive(bool active);
    int Layer() const { return m_layer; }
    /// Components hear of a change through OnLayerChanged.
    void SetLayer(int layer);
    const std::string& Tag() const { return m_tag; }
    /// Tagged objects are indexed by tag (FindWithTag walks only those of the tag).
    void SetTag(std::string tag);
    bool CompareTag(const std::string& tag) const { return m_tag == tag; }
    /// The scene the object's root belongs to (see SceneManager); PERSISTENT_SCENE for survivors.
    int SceneId() const;
    void SetSceneId(int id) { m_sceneId = id; }
    static constexpr int PERSISTENT_SCENE = -1;
    /// Objects of loaded templates: in no scene, never awoken, left out of finds.
    static constexpr int TEMPLATE_SCENE = -2;

    template <typename T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AddComponentRaw(std::move(c), PhaseMaskFor<T>());
        return raw;
    }
    /// Adds an already built component; `phaseMask` says which per-frame callbacks its type overrides
    /// (Behaviour::PhaseMaskOf<T>()). Used by the type registry and copies.
    Component* AddComponentRaw(std::unique_ptr<Component> component, unsigned phaseMask);

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    /// Self first, then descendants depth first; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    /// Self first, then ancestors.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;

    /// All components, in the order they were added (the Transform first). Transient.
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }
    size_t ComponentCount() const { return m_components.size(); }
    /// Room for `count` components in all (copies know how many they get).
    void ReserveComponents(size_t count) { m_components.reserve(count); }
    /// Whether an active and enabled behaviour of this object overrides a collision callback
    /// (OnCollisionEnter, Stay or Exit), or a trigger callback; `stay`: the Stay one.
    bool WantsCollisions(bool stay = false) const { return (stay ? m_interest[1] : m_interest[0]) > 0; }
    bool WantsTriggers(bool stay = false) const { return (stay ? m_interest[3] : m_interest[2]) > 0; }
    /// Calls fn(Behaviour*) for every behaviour of this object that is active and enabled.
    template <typename F>
    void ForEachActiveBehaviour(F&& fn) const {
        for (size_t i = 0; i < m_components.size(); ++i) {
            Component* c = m_components[i].get();
            if (c && c->m_isBehaviour && c->IsActiveAndEnabled()) fn(static_cast<Behaviour*>(c));
        }
    }

    /// Every object with a component of type T; active ones unless asked.
    template <typename T>
    static void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false);
    template <typename T>
    static T* FindObjectOfType(bool includeInactive = false) {
        std::vector<T*> v;
        FindObjectsOfType<T>(v, includeInactive);
        return v.empty() ? nullptr : v.front();
    }
    /// The first active object with this name, or null. Walks every object.
    static GameObject* Find(const std::string& name);
    /// The first active object (of a loaded scene, not pending destruction) with this tag, or null;
    /// every such object. They walk the objects of that tag only.
    static GameObject* FindWithTag(const std::string& tag);
    static void FindGameObjectsWithTag(const std::string& tag, std::vector<GameObject*>& out);
    /// Searches that walked every object (FindObjectsOfType, FindObjectOfType, Find) since the
    /// process started: a frame of play is meant to make none, which tests and the run report
    /// check. Counted in every build (one increment next to a walk of every object).
    static uint64_t WideSearchCount() { return s_wideSearches; }
    /// Every live game object (transient).
    static const std::vector<GameObject*>& All();

    ~GameObject() override;

private:
    explicit GameObject(const std::string& name);
    friend class ObjectWorld;
    friend class Transform;
    friend class Component;
    void UpdateActiveInHierarchy(bool parentActive);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void RemoveComponent(Component* c);
    void CountInterest(const Component* c, int delta);

    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    std::string m_tag = "Untagged";
    int m_tagIndex = -1;  ///< place in the world's list of its tag; -1 when untagged or unlisted
    int m_layer = 0;
    // Active behaviours wanting: collisions, collision stays, triggers, trigger stays.
    uint16_t m_interest[4] = {0, 0, 0, 0};
    int m_sceneId = 0;
    int m_engineIndex = -1;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_tearingDown = false;
    static inline uint64_t s_wideSearches = 0;
};

// ---- templates

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (int i = 0; i < m_transform->ChildCount(); ++i)
        if (T* t = m_transform->GetChild(i)->GetGameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    GetComponents<T>(out);
    for (int i = 0; i < m_transform->ChildCount(); ++i)
        m_transform->GetChild(i)->GetGameObject()->GetComponentsInChildren<T>(out, includeInactive);
}

template <typename T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (Transform* t = m_transform; t; t = t->Parent()) {
        GameObject* go = t->GetGameObject();
        if (!includeInactive && !go->m_activeInHierarchy) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <typename T>
void GameObject::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) {
    ++s_wideSearches;
    for (GameObject* go : All()) {
        if (go->IsDestroyPending()) continue;
        if (!includeInactive && !go->m_activeInHierarchy) continue;
        if (includeInactive && go->SceneId() == TEMPLATE_SCENE) continue;
        go->GetComponents<T>(out);
    }
}

template <typename T>
T* Component::GetComponent() const {
    return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject ? m_gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return m_gameObject ? m_gameObject->GetComponentInParent<T>(includeInactive) : nullptr;
}
template <typename T>
void Component::GetComponents(std::vector<T*>& out) const {
    if (m_gameObject) m_gameObject->GetComponents<T>(out);
}
template <typename T>
void Component::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (m_gameObject) m_gameObject->GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace eng
