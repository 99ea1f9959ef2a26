#pragma once
// A count-up or count-down timer shown in a text ("02:05", "125", "126"), firing content-bound
// actions at given whole seconds, one per new second at most.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/PersistentEvent.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "engine/ui/Text.h"

namespace ZDGameplay {

class TimerWidget : public eng::Behaviour {
public:
    enum class Format { MINUTES_SECONDS = 0, SECONDS = 1, SECONDS_PLUS_1 = 2 };
    struct TimeAction {
        int time = 0;
        eng::PersistentEvent<> action;
        void Reflect(eng::FieldVisitor& v);
    };

    /// The text of `seconds` in `format` (125.7 s: "02:05", "125", "126").
    static std::string FormatTime(float seconds, Format format);

    void Awake() override;
    void Update() override;
    void Reflect(eng::FieldVisitor& v) override;

    void SetDisplay(eng::Text* display) { m_display = display; }
    bool IsRunning() const { return m_running; }
    float GetTime() const { return m_timer; }
    void StartTimer();
    void ResumeTimer() { m_running = true; }
    void PauseTimer() { m_running = false; }
    void Reset();
    void StartCountDown(float seconds, std::function<void()> callback);
    void AddTime(float seconds) { m_timer += seconds; }
    /// Steps the timer by `dt` seconds (Update does with the frame time).
    void Tick(float dt);
    static int ActionTime() { return s_actionTime; }

    eng::Ref<eng::Text> m_display;
    Format m_displayFormat = Format::MINUTES_SECONDS;
    std::vector<TimeAction> m_timeActions;

private:
    void ShowTime(int whole);
    float m_timer = 0.0f;
    bool m_running = false;
    bool m_countDown = false;
    float m_time = 0.0f;
    int m_lastSecond = -1;
    int m_shownSecond = -1;
    std::function<void()> m_countDownFinishedCallback;
    static inline int s_actionTime = 0;
};

}  // namespace ZDGameplay

ZD_ENUM(ZDGameplay::TimerWidget::Format, MINUTES_SECONDS, SECONDS, SECONDS_PLUS_1)
