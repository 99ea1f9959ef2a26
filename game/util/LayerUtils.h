#pragma once
#include <cstdint>

#include "engine/object/GameObject.h"

struct LayerUtils {
    /// True when bit (layer mod 32) is set in the mask.
    static bool LayerInMask(int layer, uint32_t mask) {
        int b = ((layer % 32) + 32) % 32;
        return (mask >> b) & 1u;
    }
};

/// The T of `go` itself, else the first T found on its parents.
template <typename T>
T* GetComponentInSelfOrFirstParent(eng::GameObject* go) {
    if (!go) return nullptr;
    if (T* t = go->GetComponent<T>()) return t;
    for (eng::Transform* p = go->GetTransform()->Parent(); p; p = p->Parent())
        if (T* t = p->GetGameObject()->GetComponent<T>()) return t;
    return nullptr;
}
