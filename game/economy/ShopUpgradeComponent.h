#pragma once
// One row of the shop panel: shows the next cost of one creature upgrade, spends PLAYER_CASH on it
// and announces each purchase (and the last one).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "game/economy/ShopUpgradeType.h"

namespace eng {
class Button;
class Slider;
class Text;
}  // namespace eng

class ShopUpgradeComponent : public eng::Behaviour {
public:
    using UpgradeType = ShopUpgradeType;
    static constexpr float BASE_UPGRADE_AMOUNT = 0.1f;
    static constexpr float MAX_UPGRADE_AMOUNT = 1.0f;
    static constexpr int MULTIPLIER_OFFSET = 10;
    static constexpr const char* CASH = "PLAYER_CASH";
    /// What the cost shows once the row is at its cap.
    static constexpr const char* MAX_TEXT = "MAX";

    /// Copies this row's cost list, starting progress and flavour text from the configuration.
    void GetParamsValues();
    /// The configured flavour text with its "{next}" and "{max}" levels filled in.
    std::string FlavourText() const;
    /// Shows the cost at the current level, black when PLAYER_CASH can pay it, red otherwise.
    void CheckCanAfford();
    /// Spends the cost and upgrades, with the upgrade sound and a SUCCESS pulse; a cost the cash
    /// cannot pay sounds negative and changes nothing.
    void OnBuyClicked();
    /// The cost of the next purchase (the list's last entry once maxed; 0 for an empty list).
    int64_t CurrentCost() const;
    float Progress() const { return m_upgradeProgress; }
    /// The next purchase's cost and the row's progress, also for a row whose panel never opened
    /// (it has not read the configuration yet, so the configuration answers). False: no price.
    bool NextPrice(int64_t& cost, float& progress) const;
    int Level() const { return m_currentLevel; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    UpgradeType m_upgradeType = UpgradeType::SPEED;
    eng::Ref<eng::Button> m_buyButton;
    eng::Ref<eng::Slider> m_progressSlider;
    eng::Ref<eng::Text> m_flavourText;
    eng::Ref<eng::Text> m_costText;
    float m_upgradeProgress = 0.0f;
    int m_currentLevel = 0;
    std::vector<int64_t> m_costs;
    std::string m_upgradeFlavourText;

private:
    float SliderValue() const;
    bool m_listening = false;
};
