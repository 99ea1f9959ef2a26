#pragma once
// The offline-earnings pop-up ("Prefabs/Popups/OfflineEarningsPopUp"): what the player earned while
// away, paid into the bank by its continue button.
#include <cstdint>
#include <string>

#include "engine/object/Ref.h"
#include "game/economy/VideoEarningsButtons.h"
#include "game/presentation/PopUpBase.h"

namespace eng {
class Text;
}

namespace ZDGameplay {

class OfflineEarningsPopUp : public ZDCore::UI::PopUpBase {
public:
    static constexpr const char* POPUP_PATH = "Prefabs/Popups/OfflineEarningsPopUp";
    static constexpr const char* ANALYTICS_SYSTEM = "reward_offline_earnings";
    static constexpr const char* CONTEXT = "offline_earnings";
    static constexpr const char* REWARD_TYPE = "collect";

    /// Makes UpgradeManager show this pop-up when offline earnings are due.
    static void Install();
    static bool IsShowing() { return s_isShowing; }
    /// Amount = earnings per minute (rounded, halves to even) x whole minutes of `time` seconds.
    void Configure(float time, float earningsPerMinute);
    /// Pays the amount into the bank once, restarts the time away and closes.
    void OnContinueButtonPressed();
    int Amount() const { return m_amount; }
    /// The player-interaction record: action 2 or 3 for a double or triple, else 1; value the amount.
    static void SendMeridiaEvent(VideoEarningsButtons::ButtonTypePressed buttonType, int amount);

    void Awake() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::Text> m_amountUI;
    std::string m_earnedAmountFormat = "#,##0";
    std::string m_symbol = "$";
    int m_amount = 0;

    static inline bool s_isShowing = false;

private:
    bool m_collected = false;
};

}  // namespace ZDGameplay
