#include "game/player/SwipeDetector.h"

#include "engine/content/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/base/Time.h"

#include <cmath>

void SwipeDetector::Update() {
    if (eng::Input::GetMouseButtonDown(0)) {
        m_startPos = eng::Input::MousePosition();
        m_mouseDownTime = eng::Time::GameTime();
    }
    if (eng::Input::GetMouseButtonUp(0))
        Evaluate(eng::Input::MousePosition() - m_startPos, eng::Time::GameTime() - m_mouseDownTime);
}

namespace {
// Degrees between a direction and an axis, in double precision from the raw delta, so a flick
// exactly between two axes is measured as 45 and belongs to neither.
double AngleTo(eng::Vector2 delta, eng::Vector2 axis) {
    const double dot = double(delta.x) * axis.x + double(delta.y) * axis.y;
    const double cross = double(delta.x) * axis.y - double(delta.y) * axis.x;
    return std::atan2(std::fabs(cross), dot) * (180.0 / 3.14159265358979323846);
}
}  // namespace

void SwipeDetector::Evaluate(eng::Vector2 delta, float seconds) {
    const float distance = delta.Magnitude();
    // A press and release in one instant is infinitely fast; only its length then decides.
    const bool fastEnough = seconds <= 0.0f ? distance > 0.0f : distance / seconds > m_minSpeed;
    if (!fastEnough || distance <= m_minDist) return;
    if (AngleTo(delta, eng::Vector2::left()) < m_maxAngleDiff)
        m_onSwipeLeft.Invoke();
    else if (AngleTo(delta, eng::Vector2::right()) < m_maxAngleDiff)
        m_onSwipeRight.Invoke();
    else if (AngleTo(delta, eng::Vector2::up()) < m_maxAngleDiff)
        m_onSwipeUp.Invoke();
    else if (AngleTo(delta, eng::Vector2::down()) < m_maxAngleDiff)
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
