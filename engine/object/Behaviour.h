#pragma once
#include <cstdint>
#include <type_traits>

#include "engine/object/Component.h"
#include "engine/object/FrameTask.h"

namespace eng {

class Collider;
class Collider2D;
struct Collision;

/// A component the engine calls every frame, physics step and after all updates, on contacts and on
/// application pause and quit. Override only what you need, and keep overrides public: a type that
/// overrides none of Update, FixedUpdate and LateUpdate costs nothing per frame.
class Behaviour : public Component {
public:
    Behaviour();

    /// Once, before the first Update, in the first frame the behaviour is enabled and active.
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnTriggerEnter2D(Collider2D*) {}
    virtual void OnTriggerExit2D(Collider2D*) {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}

    /// Runs the task's first step now, then as its awaits resume. The task ends when its body ends,
    /// when stopped, or when this behaviour is destroyed or its object deactivated.
    TaskHandle StartTask(FrameTask task);
    void StopTask(TaskHandle handle);
    void StopAllTasks();
    bool HasStarted() const { return m_started; }

    enum Phase : unsigned { PHASE_UPDATE = 1, PHASE_FIXED_UPDATE = 2, PHASE_LATE_UPDATE = 4 };
    /// Which per-frame callbacks T overrides (checked at compile time).
    template <typename T>
    static constexpr unsigned PhaseMaskOf() {
        unsigned mask = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) mask |= PHASE_UPDATE;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) mask |= PHASE_FIXED_UPDATE;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) mask |= PHASE_LATE_UPDATE;
        return mask;
    }

private:
    friend class ObjectWorld;
    friend class GameObject;
    friend class TaskScheduler;
    int m_taskCount = 0;
    bool m_started = false;
    bool m_startQueued = false;
    int32_t m_phaseIndex[3] = {-1, -1, -1};
};

/// Phase mask for any component type: zero for plain components.
template <typename T>
constexpr unsigned PhaseMaskFor() {
    if constexpr (std::is_base_of_v<Behaviour, T>)
        return Behaviour::PhaseMaskOf<T>();
    else
        return 0;
}

}  // namespace eng
