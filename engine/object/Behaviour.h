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
    /// Every physics step while the contact lasts (after the step of the Enter).
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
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
    /// Contact interest: physics reports contacts of a body, or stays of its contacts and triggers,
    /// only while an active behaviour on it (or on a collider's object) wants them.
    enum Interest : unsigned {
        WANTS_COLLISION = 8,
        WANTS_COLLISION_STAY = 16,
        WANTS_TRIGGER = 32,
        WANTS_TRIGGER_STAY = 64,
        WANTS_ANY_CONTACT = 8 | 16 | 32 | 64,
    };
    /// Which per-frame and contact callbacks T overrides (checked at compile time).
    template <typename T>
    static constexpr unsigned PhaseMaskOf() {
        using Plain = void (Behaviour::*)();
        using OnCollision = void (Behaviour::*)(const Collision&);
        using OnTrigger = void (Behaviour::*)(Collider*);
        unsigned mask = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), Plain>) mask |= PHASE_UPDATE;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Plain>) mask |= PHASE_FIXED_UPDATE;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Plain>) mask |= PHASE_LATE_UPDATE;
        if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), OnCollision> ||
                      !std::is_same_v<decltype(&T::OnCollisionExit), OnCollision>)
            mask |= WANTS_COLLISION;
        if constexpr (!std::is_same_v<decltype(&T::OnCollisionStay), OnCollision>)
            mask |= WANTS_COLLISION | WANTS_COLLISION_STAY;
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), OnTrigger> ||
                      !std::is_same_v<decltype(&T::OnTriggerExit), OnTrigger>)
            mask |= WANTS_TRIGGER;
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), OnTrigger>)
            mask |= WANTS_TRIGGER | WANTS_TRIGGER_STAY;
        using OnTrigger2D = void (Behaviour::*)(Collider2D*);
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter2D), OnTrigger2D> ||
                      !std::is_same_v<decltype(&T::OnTriggerExit2D), OnTrigger2D>)
            mask |= WANTS_TRIGGER;
        return mask;
    }
    /// The callbacks of this behaviour's type (see PhaseMaskOf).
    unsigned CallbackMask() const { return m_phaseMask; }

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
