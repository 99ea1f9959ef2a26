#pragma once
#include "engine/object/GameObject.h"

/// The T of `go` itself, else the first T found on its parents (inactive ones included); null for
/// a null object.
template <typename T>
T* GetComponentInSelfOrFirstParent(eng::GameObject* go) {
    if (!go) return nullptr;
    if (T* t = go->GetComponent<T>()) return t;
    for (eng::Transform* p = go->GetTransform()->Parent(); p; p = p->Parent())
        if (T* t = p->GetGameObject()->GetComponent<T>()) return t;
    return nullptr;
}
