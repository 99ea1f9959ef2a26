#pragma once
// The counting display of the HUD counters: the shown value runs to the target in steps of a share
// of the remaining distance, one step every m_valueDelay seconds, with optional haptic pulses. With a
// pulse scale the widget's object punches up in size when a count up starts (cash arrives) and dips
// a little when a count down starts (cash spent).
#include <cstdint>
#include <string>

#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "engine/ui/Text.h"
#include "game/presentation/haptics/HapticsManager.h"

namespace ZDGameplay {

class CountingWidget : public eng::Behaviour {
public:
    using HapticType = ZDHaptics::Haptics::HapticsManager::HapticType;

    /// The shown value after one step towards `target`: (target - shown) / speed rounded toward
    /// zero, or a single unit when that is 0 (also for a speed below 1).
    static int64_t NextShown(int64_t shown, int64_t target, int speed);
    /// The scale of the widget's object `t` seconds into a pulse of `duration` (a punch of `amount`
    /// that settles back to exactly 1; half as deep and inward for a count down).
    static float PulseScale(float t, float duration, float amount, bool up);

    int64_t Value() const { return m_value; }              ///< the target
    int64_t FollowValue() const { return m_followValue; }  ///< what is shown
    bool IsCounting() const { return m_value != m_followValue; }
    /// The text for a value (prefix, number, suffix).
    virtual std::string FormatValue(int64_t value) const = 0;

protected:
    /// Writes FormatValue(m_followValue) to the text, when there is one.
    void ShowFollowValue();
    void ShowValue(int64_t value);
    eng::FrameTask Count();
    /// Before each step while the values differ; `up` when the shown value is below the target.
    virtual void OnCountingStep(bool up) { (void)up; }
    /// At each step once the values are equal.
    virtual void OnCountingIdle() {}
    /// Reflects the counting fields shared by both widgets, under their content names.
    void ReflectCounting(eng::FieldVisitor& v);

public:
    // Content fields.
    eng::Ref<eng::Text> m_text;  ///< m_currentMoney / m_currentValue in content
    int m_valueInterpSpeed = 4;
    float m_valueDelay = 0.03f;
    bool m_hapticsEnabled = false;
    float m_timeBetweenHaptics = 0.2f;
    HapticType m_hapticType = HapticType::LIGHT;
    float m_pulseScale = 0.0f;  ///< how much bigger the pulse makes the widget (0: no pulse)
    float m_pulseTime = 0.35f;  ///< seconds

protected:
    float m_hapticTimer = 0.0f;
    int64_t m_value = 0;
    int64_t m_followValue = 0;

private:
    eng::FrameTask Pulse();
    void StartPulse(bool up);
    int64_t m_pulsedTarget = 0;
    float m_pulseElapsed = 0.0f;
    bool m_pulseUp = true;
    bool m_pulsing = false;
};

}  // namespace ZDGameplay
