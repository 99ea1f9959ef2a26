#pragma once
// The progress of a scene load or unload that completes in a later frame.
#include "engine/base/Event.h"

namespace eng {

class AsyncOperation {
public:
    /// 0 to 1. A load whose activation is held stops at 0.9 until SetAllowSceneActivation(true).
    float Progress() const { return m_progress; }
    bool IsDone() const { return m_done; }
    /// False while the operation failed (a load of an unknown scene ends at once, done, failed).
    bool Succeeded() const { return m_succeeded; }

    /// Loads only: while false, the loaded scene waits at progress 0.9 without creating objects.
    bool AllowSceneActivation() const { return m_allowActivation; }
    void SetAllowSceneActivation(bool allow) { m_allowActivation = allow; }

    /// Sent once when the operation is done (after the scene's objects are awake).
    Event<>& Completed() { return m_completed; }

    // -- used by the scene system
    void SetProgress(float p) { m_progress = p; }
    void Finish(bool succeeded) {
        m_progress = 1.0f;
        m_done = true;
        m_succeeded = succeeded;
        m_completed.Send();
    }

private:
    float m_progress = 0.0f;
    bool m_done = false;
    bool m_succeeded = false;
    bool m_allowActivation = true;
    Event<> m_completed;
};

}  // namespace eng
