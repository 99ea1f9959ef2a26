#pragma once
// Copies of templates and live objects.
//
//   GameObject* screen = Instantiate(Resources::Load<GameObject>(path), canvas->GetTransform());
//
// A copy is deep: every object below the original, each component with its reflected fields.
// References among the copied objects point at the copies; references to anything outside stay.
// Awake and OnEnable run for the active parts of the copy once the whole copy is built.
#include <type_traits>

#include "engine/base/Quaternion.h"
#include "engine/base/Vector3.h"

namespace eng {

class GameObject;
class Component;
class Transform;
class RefRemapTable;

/// A copy of `original` under `parent` (null: a root of the active scene). With
/// `worldPositionStays` the copy keeps the original's world pose, else its local one under
/// `parent`. The copy's root is named like the original plus "(Clone)". Null for a null original.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
/// The same, placed at a world pose.
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
/// Copies the component's whole object; returns the copy's matching component.
Component* InstantiateComponent(const Component* original, Transform* parent, bool worldPositionStays);

template <typename T, typename = std::enable_if_t<std::is_base_of_v<Component, T>>>
T* Instantiate(const T* component, Transform* parent = nullptr, bool worldPositionStays = false) {
    return static_cast<T*>(InstantiateComponent(component, parent, worldPositionStays));
}

namespace content {
/// The copy without activation or renaming: callers hold activation (ActivationHold) and finish
/// the copy. `map` receives original -> copy for every object and component.
GameObject* CopyHierarchy(const GameObject* original, Transform* parent, bool worldPositionStays, RefRemapTable& map);
}  // namespace content

}  // namespace eng
