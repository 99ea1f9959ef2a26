#pragma once
// States keyed by enumeration values, with enter/update/exit/fixed-step callbacks. Every transition
// waits for the next Update; of several requests before it only the last counts.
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
    /// True when `state` is the current state (a pending one does not count).
    template <typename E>
    bool IsState(E state) const {
        return static_cast<int>(state) == m_currentState;
    }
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
    void SetStateIndex(int state);

private:
    int m_currentState = -1;
    int m_NextState = -1;
    int m_lastState = -1;
    bool m_debug = false;
    std::vector<Function> m_onEnterFunc;
    std::vector<Function> m_onExitFunc;
    std::vector<Function> m_onUpdateFunc;
    std::vector<Function> m_onFixedStepFunc;
    float m_time = 0.0f;
    float m_timeFixed = 0.0f;
};

}  // namespace ZDGameplay
