#include "game/economy/CountingWidget.h"

#include "engine/base/Time.h"
#include "game/core/Zandro.h"

namespace ZDGameplay {

int64_t CountingWidget::NextShown(int64_t shown, int64_t target, int speed) {
    if (shown == target) return shown;
    // The difference of two 64-bit amounts can leave the 64-bit range.
    const __int128 diff = static_cast<__int128>(target) - static_cast<__int128>(shown);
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

eng::FrameTask CountingWidget::Count() {
    for (;;) {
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
}

}  // namespace ZDGameplay
