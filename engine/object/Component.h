#pragma once
#include <string>
#include <vector>

#include "engine/object/Object.h"
#include "engine/object/Ref.h"

namespace eng {

class GameObject;
class Transform;
class FieldVisitor;

/// Base of every component. The engine calls Awake once when the component's object is first active,
/// OnEnable/OnDisable as it becomes enabled-and-active or stops being so, and OnDestroy when destroyed
/// (only if Awake ran).
class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* GetGameObject() const { return m_gameObject; }
    Transform* GetTransform() const;
    const std::string& Tag() const;
    bool CompareTag(const std::string& tag) const;

    /// The component's own switch; callbacks also need the object to be active in the hierarchy.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and its object is active in the hierarchy (and it has been awoken).
    bool IsActiveAndEnabled() const { return m_callbacksEnabled; }

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T>
    void GetComponents(std::vector<T*>& out) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// The object's transform got a new parent (also sent to the moved object's descendants).
    virtual void OnTransformParentChanged() {}
    /// A child was added to or removed from this object's transform.
    virtual void OnTransformChildrenChanged() {}
    /// The object's layer changed.
    virtual void OnLayerChanged() {}
    /// The fields content may set; drives loading, copying, saving and debug views.
    virtual void Reflect(FieldVisitor&) {}
    /// The registered type name (set by the type registry; empty for unregistered types).
    const char* TypeName() const { return m_typeName; }
    void SetTypeName(const char* name) { m_typeName = name; }

private:
    friend class GameObject;
    friend class ObjectWorld;
    friend class Behaviour;
    GameObject* m_gameObject = nullptr;
    const char* m_typeName = "";
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_callbacksEnabled = false;  ///< OnEnable ran and OnDisable has not
    bool m_isBehaviour = false;
    unsigned m_phaseMask = 0;
};

}  // namespace eng
