#pragma once
// States keyed by enumeration values, with enter/update/exit/fixed-step callbacks. Every transition
// waits for the next Update; of several requests before it only the last counts, except that a
// held request (SetStateHeld) is replaced only by another held one.
#include <functional>
#include <type_traits>
#include <vector>

namespace ZDGameplay {

class StateMachine {
public:
    using Function = std::function<void()>;

    template <typename E, typename = std::enable_if_t<std::is_enum_v<E>>>
    explicit StateMachine(E nStates) : StateMachine(static_cast<int>(nStates), false) {}
    StateMachine(int nStates, bool debug);

    template <typename E>
    void RegisterState(E state, Function onEnter, Function onUpdate, Function onExit, Function onFixedStep) {
        RegisterStateIndex(static_cast<int>(state), std::move(onEnter), std::move(onUpdate), std::move(onExit),
                           std::move(onFixedStep));
    }
    /// Records the next state; nothing else happens until the next Update.
    template <typename E>
    void SetState(E state) {
        SetStateIndex(static_cast<int>(state));
    }
    /// Records the next state and holds it until the next Update enters it: ordinary SetState
    /// calls in between are ignored. For transitions that must happen once decided (an event was
    /// already sent for them), whatever else asks for a state in the same frame.
    template <typename E>
    void SetStateHeld(E state) {
        SetStateIndex(static_cast<int>(state), true);
    }
    /// True when `state` is the current state (a pending one does not count).
    template <typename E>
    bool IsState(E state) const {
        return static_cast<int>(state) == m_currentState;
    }
    /// True when `state` is current, or recorded to be entered at the next Update.
    template <typename E>
    bool IsStateOrNext(E state) const {
        return static_cast<int>(state) == m_currentState || static_cast<int>(state) == m_NextState;
    }
    /// The state the next Update leaves the machine in (the current one when nothing is pending).
    int GetNextState() const { return m_NextState; }
    int GetState() const { return m_currentState; }
    int GetLastState() const { return m_lastState; }
    float GetStateTime() const { return m_time; }
    float GetStateTimeFixed() const { return m_timeFixed; }
    /// The per-frame step: advances the timer, performs a pending transition, calls the state's update.
    void Update();
    /// The per-physics-step step: never transitions.
    void FixedStep();
    void Execute(const Function& f) {
        if (f) f();
    }

    void RegisterStateIndex(int state, Function onEnter, Function onUpdate, Function onExit, Function onFixedStep);
    void SetStateIndex(int state, bool hold = false);

private:
    int m_currentState = -1;
    int m_NextState = -1;
    int m_lastState = -1;
    bool m_nextHeld = false;  ///< m_NextState came from SetStateHeld and is not entered yet
    bool m_debug = false;
    std::vector<Function> m_onEnterFunc;
    std::vector<Function> m_onExitFunc;
    std::vector<Function> m_onUpdateFunc;
    std::vector<Function> m_onFixedStepFunc;
    float m_time = 0.0f;
    float m_timeFixed = 0.0f;
};

}  // namespace ZDGameplay
