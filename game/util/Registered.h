#pragma once
// A component that keeps a list of its live instances, so that code which needs "the shopkeeper" or
// "the shop's rows" reads the list instead of searching every object. An instance is listed from
// its construction to its destruction, whatever its state: callers skip inactive ones and the
// dormant copies kept by templates (`Live`).
#include <algorithm>
#include <vector>

#include "engine/object/GameObject.h"

namespace ZDCore::Utils {

template <typename T>
class Registered {
public:
    /// Every instance in existence (templates' too). Transient.
    static const std::vector<Registered*>& Instances() { return s_instances; }
    /// Instances on objects of loaded scenes, active ones unless asked, in order of creation.
    static void Live(std::vector<T*>& out, bool includeInactive = false) {
        for (Registered* r : s_instances) {
            T* t = static_cast<T*>(r);
            const eng::GameObject* go = t->GetGameObject();
            if (!go || go->IsDestroyPending() || go->SceneId() == eng::GameObject::TEMPLATE_SCENE) continue;
            if (!includeInactive && !t->IsActiveAndEnabled()) continue;
            out.push_back(t);
        }
    }
    /// The first live, active and enabled instance, or null.
    static T* First() {
        for (Registered* r : s_instances) {
            T* t = static_cast<T*>(r);
            const eng::GameObject* go = t->GetGameObject();
            if (go && !go->IsDestroyPending() && go->SceneId() != eng::GameObject::TEMPLATE_SCENE &&
                t->IsActiveAndEnabled())
                return t;
        }
        return nullptr;
    }

    /// The first instance on an active object (enabled or not, awoken or not yet), or null: what
    /// a search of every object by type would find first.
    static T* FirstOnActiveObject() {
        for (Registered* r : s_instances) {
            T* t = static_cast<T*>(r);
            const eng::GameObject* go = t->GetGameObject();
            if (go && go->ActiveInHierarchy() && !go->IsDestroyPending()) return t;
        }
        return nullptr;
    }

protected:
    Registered() { s_instances.push_back(this); }
    Registered(const Registered&) : Registered() {}
    Registered& operator=(const Registered&) { return *this; }
    ~Registered() { s_instances.erase(std::find(s_instances.begin(), s_instances.end(), this)); }

private:
    static inline std::vector<Registered*> s_instances;
};

}  // namespace ZDCore::Utils
