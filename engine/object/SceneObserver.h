#pragma once
// What the object model tells a system that mirrors part of the scene (physics), so that the system
// does no per-step polling of objects that did not change. One observer at a time; none by default.
#include <cstdint>

namespace eng {

class GameObject;
class Transform;

class SceneObserver {
public:
    /// A transform that the observer watches (Transform::Watch) changed, itself or through a parent.
    /// Sent once until the observer takes it back with Transform::TakeMoved.
    virtual void TransformMoved(Transform* t) = 0;
    /// A watched transform is being destroyed while still queued as moved.
    virtual void TransformGone(Transform* t) = 0;
    /// The object's count of active behaviours that want collision or trigger callbacks crossed zero.
    virtual void ContactInterestChanged(GameObject* go) = 0;
    virtual void LayerChanged(GameObject* go) = 0;

    static SceneObserver* Current() { return s_current; }
    static void SetCurrent(SceneObserver* o) { s_current = o; }

protected:
    ~SceneObserver() = default;

private:
    static inline SceneObserver* s_current = nullptr;
};

}  // namespace eng
