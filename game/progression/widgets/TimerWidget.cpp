/*
 * Runs a clock up or down, writes it to a text and fires bound actions at set seconds. Update
 * feeds the frame time to Tick, which moves m_timer, handles the end of a count-down, refreshes
 * the text and then looks at the action list. Pausing only clears m_running, so the time is kept
 * for ResumeTimer.
 */
#include "game/progression/widgets/TimerWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Time.h"
#include "engine/content/TypeRegistry.h"

namespace ZDGameplay {

void TimerWidget::TimeAction::Reflect(eng::FieldVisitor& v) {
    v.Field("time", time);
    v.Field("action", action);
}

std::string TimerWidget::FormatTime(float seconds, Format format) {
    const int whole = static_cast<int>(std::floor(seconds));
    char buf[32];
    switch (format) {
        case Format::MINUTES_SECONDS:
            // The field width is a minimum: 6000 seconds gives "100:00".
            std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(std::floor(seconds / 60.0f)), whole % 60);
            return buf;
        case Format::SECONDS: return std::to_string(whole);
        // A count-down in this format reads 1 throughout its last second.
        case Format::SECONDS_PLUS_1: return std::to_string(whole + 1);
    }
    return std::to_string(whole);
}

void TimerWidget::Awake() {
    // Latest time first, so the front entry is the next one due in a count-down. The stable sort
    // keeps content order among equal times.
    std::stable_sort(m_timeActions.begin(), m_timeActions.end(),
                     [](const TimeAction& a, const TimeAction& b) { return a.time > b.time; });
}

void TimerWidget::StartTimer() {
    m_timer = 0.0f;
    m_running = true;
    m_countDown = false;
}

void TimerWidget::StartCountDown(float seconds, std::function<void()> callback) {
    m_time = m_timer = seconds;
    m_running = true;
    m_countDown = true;
    m_countDownFinishedCallback = std::move(callback);
}

void TimerWidget::Reset() {
    m_timer = m_countDown ? 0.0f : m_time;
}

void TimerWidget::Update() {
    if (m_running) Tick(eng::Time::DeltaTime());
}

void TimerWidget::ShowTime(int whole) {
    eng::Text* display = m_display.Get();
    // The text changes once a second: only a new second is written.
    if (!display || whole == m_shownSecond) return;
    m_shownSecond = whole;
    display->SetText(FormatTime(m_timer, m_displayFormat));
}

void TimerWidget::Tick(float dt) {
    if (!m_running) return;
    if (m_countDown) {
        m_timer -= dt;
        if (m_timer <= 0.0f) {
            // The timer is zeroed and stopped before the callback, so a callback that starts a new
            // count-down is not undone here.
            m_timer = 0.0f;
            m_running = false;
            if (m_countDownFinishedCallback) {
                // Called through a copy: StartCountDown inside the callback replaces the member,
                // which would destroy the function while it runs.
                auto callback = m_countDownFinishedCallback;
                callback();
            }
        }
    } else {
        m_timer += dt;
    }
    const int whole = static_cast<int>(std::floor(m_timer));
    ShowTime(whole);
    if (!m_timeActions.empty() && whole != m_lastSecond) {
        if (whole <= m_timeActions.front().time) {
            // Set before Invoke so that handlers can read ActionTime(). It is static, hence shared
            // by all timers.
            s_actionTime = whole;
            // The entry leaves the list before it runs, so it fires once. Two actions both set to
            // 30 in a count-down fire at 30 and 29, one per new second.
            TimeAction action = std::move(m_timeActions.front());
            m_timeActions.erase(m_timeActions.begin());
            action.action.Invoke();
        }
        m_lastSecond = whole;
    }
}

void TimerWidget::Reflect(eng::FieldVisitor& v) {
    v.Field("m_display", m_display);
    v.Field("m_displayFormat", m_displayFormat);
    v.Field("m_timeActions", m_timeActions);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::TimerWidget);
