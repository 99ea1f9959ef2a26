/*
 * Runs the loop that moves a shown number to its target and the size pulse that goes with it.
 * Derived widgets set m_value and m_followValue and start Count, which on each pass compares the
 * two, takes one NextShown step and writes the text. A changed target also starts Pulse, a
 * separate task that runs frame by frame beside the count.
 */
#include "game/economy/CountingWidget.h"

#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/base/Time.h"
#include "engine/object/Transform.h"
#include "engine/ui/UIChanges.h"
#include "game/core/Zandro.h"

namespace ZDGameplay {

int64_t CountingWidget::NextShown(int64_t shown, int64_t target, int speed) {
    if (shown == target) return shown;
    // The difference of two 64-bit amounts can leave the 64-bit range.
    const __int128 diff = static_cast<__int128>(target) - static_cast<__int128>(shown);
    // From 0 to 100 at speed 4 the first steps are 25, 18 and 14, giving 25, 43 and 57. From 97
    // the share is 0, so the last three steps are single units. The step is never larger than the
    // difference, so the count cannot overshoot.
    const __int128 step = speed >= 1 ? diff / speed : 0;
    if (step != 0) return static_cast<int64_t>(static_cast<__int128>(shown) + step);
    return target > shown ? shown + 1 : shown - 1;
}

void CountingWidget::ShowValue(int64_t value) {
    if (eng::Text* text = m_text.Get()) text->SetText(FormatValue(value));
}

void CountingWidget::ShowFollowValue() {
    ShowValue(m_followValue);
}

float CountingWidget::PulseScale(float t, float duration, float amount, bool up) {
    if (duration <= 0 || t <= 0 || t >= duration) return 1.0f;
    float x = t / duration;
    // A quick rise (a fifth of the time) and a springy fall back with a small undershoot.
    float k = x < 0.2f ? std::sin(x / 0.2f * eng::Mathf::PI * 0.5f)
                       : std::cos((x - 0.2f) / 0.8f * eng::Mathf::PI * 1.5f) * (1.0f - x) / 0.8f;
    // Both curves meet at k = 1 a fifth of the way in: an amount of 0.2 peaks at 1.2 for a count
    // up and dips to 0.9 for a count down.
    return 1.0f + (up ? amount : -amount * 0.5f) * k;
}

void CountingWidget::StartPulse(bool up) {
    m_pulseUp = up;
    m_pulseElapsed = 0.0f;
    // A running Pulse reads the direction and elapsed time each frame, so resetting them restarts
    // it; a second task would fight over the scale.
    if (!m_pulsing) StartTask(Pulse());
}

eng::FrameTask CountingWidget::Pulse() {
    m_pulsing = true;
    eng::Transform* t = GetTransform();
    while (m_pulseElapsed < m_pulseTime) {
        float s = PulseScale(m_pulseElapsed, m_pulseTime, m_pulseScale, m_pulseUp);
        t->SetLocalScale({s, s, 1.0f});
        eng::UIChanges::Mark();
        co_await eng::NextFrame{};
        // Unscaled time keeps the pulse moving while the time scale is 0.
        m_pulseElapsed += eng::Time::UnscaledDeltaTime();
    }
    t->SetLocalScale({1.0f, 1.0f, 1.0f});
    eng::UIChanges::Mark();
    m_pulsing = false;
}

eng::FrameTask CountingWidget::Count() {
    m_pulsedTarget = m_value;
    m_pulsing = false;  // a task stopped with its behaviour leaves no pulse running
    // A pulse stopped midway would otherwise leave its last scale on the widget.
    GetTransform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    for (;;) {
        if (m_value != m_pulsedTarget) {
            // A new target: pulse when it starts a count (a jump to the value does not).
            if (m_pulseScale > 0 && m_value != m_followValue) StartPulse(m_value > m_followValue);
            m_pulsedTarget = m_value;
        }
        if (m_value != m_followValue) {
            OnCountingStep(m_followValue < m_value);
            m_followValue = NextShown(m_followValue, m_value, m_valueInterpSpeed);
            if (m_hapticsEnabled) {
                m_hapticTimer += eng::Time::DeltaTime();
                if (m_hapticTimer >= m_timeBetweenHaptics) {
                    Zandro::TriggerHaptics(static_cast<int>(m_hapticType));
                    m_hapticTimer -= m_timeBetweenHaptics;
                }
            }
            ShowFollowValue();
        } else {
            OnCountingIdle();
        }
        co_await eng::WaitSeconds(m_valueDelay);
    }
}

void CountingWidget::ReflectCounting(eng::FieldVisitor& v) {
    v.Field("m_valueInterpSpeed", m_valueInterpSpeed);
    v.Field("m_valueDelay", m_valueDelay);
    v.Field("m_hapticsEnabled", m_hapticsEnabled);
    v.Field("m_timeBetweenHaptics", m_timeBetweenHaptics);
    v.Field("m_hapticType", m_hapticType);
    v.Field("m_pulseScale", m_pulseScale);
    v.Field("m_pulseTime", m_pulseTime);
}

}  // namespace ZDGameplay
