#pragma once
// Fires one of four content-configured events for a fast, long enough flick of the primary pointer.
#include "engine/base/Vector2.h"
#include "engine/content/PersistentEvent.h"
#include "engine/object/Behaviour.h"

class SwipeDetector : public eng::Behaviour {
public:
    void Update() override;
    void Reflect(eng::FieldVisitor& v) override;

    float m_maxAngleDiff = 45.0f;  ///< degrees
    float m_minDist = 60.0f;       ///< pixels
    float m_minSpeed = 1500.0f;    ///< pixels per second
    eng::PersistentEvent<> m_onSwipeUp;
    eng::PersistentEvent<> m_onSwipeDown;
    eng::PersistentEvent<> m_onSwipeLeft;
    eng::PersistentEvent<> m_onSwipeRight;
    eng::Vector2 m_startPos;
    float m_mouseDownTime = 0.0f;

    /// The release rule, for the pointer having moved `delta` pixels in `seconds`.
    void Evaluate(eng::Vector2 delta, float seconds);
};
