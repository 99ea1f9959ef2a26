#pragma once
// Finding and calling the handlers of an event on an object.
#include <utility>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"

namespace eng {

class ExecuteEvents {
public:
    /// Whether the object has an enabled, active component implementing H.
    template <typename H>
    static bool CanHandle(const GameObject* go) {
        if (!go || !go->ActiveInHierarchy()) return false;
        for (const auto& c : go->Components())
            if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
        return false;
    }
    /// The object itself or its nearest ancestor that can handle H, or null.
    template <typename H>
    static GameObject* GetEventHandler(GameObject* go) {
        for (Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent())
            if (CanHandle<H>(t->GetGameObject())) return t->GetGameObject();
        return nullptr;
    }
    /// Calls fn(H&) on every enabled component of `go` implementing H; false when there was none.
    template <typename H, typename F>
    static bool Execute(GameObject* go, F&& fn) {
        if (!go || !go->ActiveInHierarchy()) return false;
        std::vector<std::pair<Ref<Component>, H*>> handlers;
        for (const auto& c : go->Components())
            if (c->IsActiveAndEnabled())
                if (auto* h = dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get(), h);
        // A handler may destroy or disable the others: the list was taken first, and each is
        // checked again before its call.
        for (auto& [ref, h] : handlers)
            if (Component* c = ref.Get(); c && c->IsActiveAndEnabled()) fn(*h);
        return !handlers.empty();
    }
    /// Executes on the nearest object up the hierarchy that handles H; returns that object or null.
    template <typename H, typename F>
    static GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
        GameObject* target = GetEventHandler<H>(go);
        if (target) Execute<H>(target, fn);
        return target;
    }
};

}  // namespace eng
