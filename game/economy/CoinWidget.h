#pragma once
// The HUD counter of the bank's balance: counts to each new balance with a tally sound.
#include <string>

#include "game/economy/CountingWidget.h"
#include "game/presentation/audio/AudioClipReference.h"
#include "game/util/Subscriptions.h"

namespace ZDGameplay {

class CoinWidget : public CountingWidget {
public:
    /// Animated: the count restarts from the old target when the value changes. Not animated: the
    /// shown value jumps.
    void SetValue(int64_t newValue, bool animate);
    /// Handler of SimpleBank::MoneyValueChanged.
    void HandleMoneyEarned(int64_t newAmmount);
    /// Prefix, the number in plain digits, suffix.
    std::string FormatValue(int64_t value) const override;
    bool AudioPlayed() const { return m_audioPlayed; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    std::string m_currencyPrefix;
    std::string m_currencySuffix;
    ZDAudio::AudioClipReference m_tallyUp;
    ZDAudio::AudioClipReference m_tallyDown;

private:
    void OnCountingStep(bool up) override;
    void OnCountingIdle() override;
    bool m_audioPlayed = false;
    ZDGameplay::Subscriptions m_subscriptions;
};

}  // namespace ZDGameplay
