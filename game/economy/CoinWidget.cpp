/*
 * Keeps a shown number running after the bank's balance. Enabling snaps both numbers to the
 * balance and starts the inherited Count task; each balance change then moves the target through
 * SetValue, and the counting hooks start and stop the tally sound on its own channel.
 */
#include "game/economy/CoinWidget.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/content/TypeRegistry.h"
#include "game/core/Zandro.h"
#include "game/economy/SimpleBank.h"

namespace ZDGameplay {

namespace {
constexpr int EFFECTS_CHANNEL = 2;
}

std::string CoinWidget::FormatValue(int64_t value) const {
    return m_currencyPrefix + eng::Format::Integer(value) + m_currencySuffix;
}

void CoinWidget::OnEnable() {
    const SimpleBank* bank = SimpleBank::Instance();  // none while the application quits
    m_value = m_followValue = bank ? bank->Money() : 0;
    ShowFollowValue();
    StartTask(Count());
    m_valueInterpSpeed = std::max(1, m_valueInterpSpeed);
}

void CoinWidget::OnDisable() {
    StopAllTasks();
}

// The subscription lasts until OnDestroy, so balance changes reach SetValue even while the widget
// is disabled and no task is counting.
void CoinWidget::Start() {
    m_subscriptions.Add(SimpleBank::MoneyValueChanged, eng::Bind(this, &CoinWidget::HandleMoneyEarned));
}

void CoinWidget::OnDestroy() {
    m_subscriptions.Clear();
}

void CoinWidget::HandleMoneyEarned(int64_t newAmmount) {
    SetValue(newAmmount, true);
}

void CoinWidget::SetValue(int64_t newValue, bool animate) {
    if (animate) {
        // Showing 40 on the way to 100 when 150 arrives, the display jumps to 100 and counts on
        // from there. A repeat of the current target leaves a running count alone.
        if (newValue != m_value) m_followValue = m_value;
    } else {
        m_followValue = newValue;
    }
    m_value = newValue;
    ShowFollowValue();
}

void CoinWidget::OnCountingStep(bool up) {
    // The flag lets one run of steps start the sound once. It stays clear when there is no clip,
    // so going idle then leaves the channel alone.
    if (m_audioPlayed) return;
    const ZDAudio::AudioClipReference& tally = up ? m_tallyUp : m_tallyDown;
    if (!tally.HasClip()) return;
    Zandro::PlaySFX(tally, 0.0f, true, false, nullptr, EFFECTS_CHANNEL, 1.0f);
    m_audioPlayed = true;
}

void CoinWidget::OnCountingIdle() {
    if (!m_audioPlayed) return;
    Zandro::StopSFX(EFFECTS_CHANNEL);
    m_audioPlayed = false;
}

void CoinWidget::Reflect(eng::FieldVisitor& v) {
    v.Field("m_currentMoney", m_text);
    v.Field("m_currencyPrefix", m_currencyPrefix);
    v.Field("m_currencySuffix", m_currencySuffix);
    v.Field("m_tallyUp", m_tallyUp);
    v.Field("m_tallyDown", m_tallyDown);
    ReflectCounting(v);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::CoinWidget)
    .Method("HandleMoneyEarned", &ZDGameplay::CoinWidget::HandleMoneyEarned);
