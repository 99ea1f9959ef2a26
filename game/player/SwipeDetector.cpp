#include "game/player/SwipeDetector.h"

#include "engine/content/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/runtime/Time.h"

void SwipeDetector::Update() {
    if (eng::Input::GetMouseButtonDown(0)) {
        m_startPos = eng::Input::MousePosition();
        m_mouseDownTime = eng::Time::GameTime();
    }
    if (eng::Input::GetMouseButtonUp(0))
        Evaluate(eng::Input::MousePosition() - m_startPos, eng::Time::GameTime() - m_mouseDownTime);
}

void SwipeDetector::Evaluate(eng::Vector2 delta, float seconds) {
    const float distance = delta.Magnitude();
    // A press and release in one instant is infinitely fast; only its length then decides.
    const bool fastEnough = seconds <= 0.0f ? distance > 0.0f : distance / seconds > m_minSpeed;
    if (!fastEnough || distance <= m_minDist) return;
    const eng::Vector2 direction = delta / distance;
    if (eng::Vector2::Angle(direction, eng::Vector2::left()) < m_maxAngleDiff)
        m_onSwipeLeft.Invoke();
    else if (eng::Vector2::Angle(direction, eng::Vector2::right()) < m_maxAngleDiff)
        m_onSwipeRight.Invoke();
    else if (eng::Vector2::Angle(direction, eng::Vector2::up()) < m_maxAngleDiff)
        m_onSwipeUp.Invoke();
    else if (eng::Vector2::Angle(direction, eng::Vector2::down()) < m_maxAngleDiff)
        m_onSwipeDown.Invoke();
}

void SwipeDetector::Reflect(eng::FieldVisitor& v) {
    v.Field("m_maxAngleDiff", m_maxAngleDiff);
    v.Field("m_minDist", m_minDist);
    v.Field("m_minSpeed", m_minSpeed);
    v.Field("m_onSwipeUp", m_onSwipeUp);
    v.Field("m_onSwipeDown", m_onSwipeDown);
    v.Field("m_onSwipeLeft", m_onSwipeLeft);
    v.Field("m_onSwipeRight", m_onSwipeRight);
}

ZD_REGISTER_TYPE(SwipeDetector);
