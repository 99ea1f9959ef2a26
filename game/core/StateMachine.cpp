/*
 * Runs per-state callbacks from tables indexed by state number. SetStateIndex only records a
 * request; Update carries it out as exit, then enter, then update of the new state in the same
 * call. FixedStep serves whichever state is current and never changes it.
 */
#include "game/core/StateMachine.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/base/Time.h"

namespace ZDGameplay {

StateMachine::StateMachine(int nStates, bool debug) : m_debug(debug) {
    // Zero or negative counts give empty tables, so registering any state then throws.
    size_t n = nStates > 0 ? static_cast<size_t>(nStates) : 0;
    m_onEnterFunc.resize(n);
    m_onExitFunc.resize(n);
    m_onUpdateFunc.resize(n);
    m_onFixedStepFunc.resize(n);
}

void StateMachine::RegisterStateIndex(int state, Function onEnter, Function onUpdate, Function onExit,
                                      Function onFixedStep) {
    // A negative state becomes a huge index, so at() throws for it as for one past the end.
    auto i = static_cast<size_t>(state);
    m_onEnterFunc.at(i) = std::move(onEnter);
    m_onUpdateFunc.at(i) = std::move(onUpdate);
    m_onExitFunc.at(i) = std::move(onExit);
    m_onFixedStepFunc.at(i) = std::move(onFixedStep);
}

void StateMachine::SetStateIndex(int state, bool hold) {
    // With 5 held, a plain request for 3 is dropped, while a held request for 3 replaces it.
    if (m_nextHeld && !hold) {
        if (m_debug) eng::Log::Info("SET " + std::to_string(state) + " ignored: " + std::to_string(m_NextState) + " is held");
        return;
    }
    m_NextState = state;
    // Holding the current state would never be released, since no change follows.
    m_nextHeld = hold && state != m_currentState;
    if (m_debug) eng::Log::Info("SET From " + std::to_string(m_currentState) + " to " + std::to_string(m_NextState));
}

void StateMachine::Update() {
    m_time += eng::Time::DeltaTime();
    if (m_NextState != m_currentState) {
        // The state to enter is fixed here: a request made by the exit callback waits for the next Update.
        const int next = m_NextState;
        if (m_currentState >= 0) Execute(m_onExitFunc.at(static_cast<size_t>(m_currentState)));
        if (m_debug) eng::Log::Info("From " + std::to_string(m_currentState) + " to " + std::to_string(next));
        m_lastState = m_currentState;
        m_currentState = next;
        // A different state requested by the exit callback keeps its hold until it is entered.
        if (m_NextState == next) m_nextHeld = false;
        // Copy: the callback may re-register its own state.
        Function enter = m_onEnterFunc.at(static_cast<size_t>(m_currentState));
        Execute(enter);
        // Cleared after enter, so that callback still sees the time spent in the previous state.
        m_time = 0.0f;
        m_timeFixed = 0.0f;
    }
    if (m_currentState >= 0) {
        Function update = m_onUpdateFunc.at(static_cast<size_t>(m_currentState));
        Execute(update);
    }
}

void StateMachine::FixedStep() {
    // Negative means no state has been entered yet.
    if (m_currentState < 0) return;
    m_timeFixed += eng::Time::FixedDeltaTime();
    Function fixed = m_onFixedStepFunc.at(static_cast<size_t>(m_currentState));
    Execute(fixed);
}

}  // namespace ZDGameplay
