#pragma once
// The button of one upgrade of the UpgradeManager: buys a level with SimpleBank coins, shows level,
// cost and value, plays its state animations ("Default", "Disabled", "Max", "Press") and drives the
// first-time purchase hint (an arrow while the upgrade is affordable and never bought).
#include <cstdint>
#include <string>

#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "game/util/Subscriptions.h"

namespace eng {
class Button;
class GameObject;
class Text;
}  // namespace eng

namespace ZDCore::UI {
class UIAnimator;
}

namespace ZDGameplay {

class UpgradeButton : public eng::Behaviour {
public:
    enum class CostType { MONEY = 0 };

    static constexpr const char* ANIM_DEFAULT = "Default";
    static constexpr const char* ANIM_VIDEOREWARD = "VideoReward";
    static constexpr const char* ANIM_DISABLED = "Disabled";
    static constexpr const char* ANIM_MAX = "Max";
    static constexpr const char* ANIM_PRESS = "Press";
    static constexpr float VFX_PRESS_SPAWN_TIME = 1.0f;
    static constexpr const char* OFFER_PREFIX = "upgrade_";
    static constexpr const char* KEY_AFFORD = "upgrade_afford_cost";
    static constexpr const char* KEY_UNAFFORD = "upgrade_unafford_cost";
    static constexpr const char* KEY_PURCHASED = "upgrade_purchased";
    static constexpr const char* DEFAULT_COST_FORMAT = "#,##0";

    /// The button's tap (bound in content).
    void OnPressed();
    /// Buys one level when below the cap and the bank pays; otherwise the button turns off.
    void CoinPurchase();
    void UpdateUI();
    void EnableUpgradeHint(bool enable);
    void SetMaxLevelVisual();
    /// "Disabled" when the bank cannot pay the cost, else "Default".
    void SetToDefaultState();
    void PlayPressAnim();
    void SpawnPressVFX();
    void SetOrder();
    bool IsAtLevelCap() const;
    bool HasAnimations() const;
    bool RandomVideoRewardChance() const;
    bool HintShown() const { return m_hintShown; }

    void Bank_MoneyValueChanged(int64_t obj);
    void GameplayEvents_GameStarted() {}

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    std::string m_levelString = "Level {0}";
    eng::Ref<eng::Text> m_level;
    eng::Ref<eng::Text> m_cost;
    eng::Ref<eng::Text> m_name;
    eng::Ref<eng::Text> m_value;
    eng::Ref<eng::Button> m_button;
    std::string m_type;
    eng::Ref<eng::GameObject> m_FTUEUpgradeArrow;
    eng::Ref<eng::GameObject> m_uiBlocker;
    eng::Ref<ZDCore::UI::UIAnimator> m_uiAnimator;
    /// An inactive object under the button, copied (and shown for a second) on each purchase.
    eng::Ref<eng::GameObject> m_onPressVFX;
    std::string m_costValueFormat;
    int64_t m_upgradeCost = 0;
    CostType m_costType = CostType::MONEY;
    bool m_started = false;

private:
    void Play(const char* animation);
    ZDGameplay::Subscriptions m_subscriptions;
    bool m_hintShown = false;
};

}  // namespace ZDGameplay

ZD_ENUM(ZDGameplay::UpgradeButton::CostType, MONEY)
