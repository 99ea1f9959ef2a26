#pragma once
// One row of the shop panel: shows one creature upgrade of the ShopState (progress, next cost and
// whether the cash pays it), buys through it and announces each purchase (and the last one).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/ShopState.h"
#include "game/economy/ShopUpgradeType.h"
#include "game/util/Registered.h"
#include "game/util/Subscriptions.h"

namespace eng {
class Button;
class Slider;
class Text;
}  // namespace eng

class ShopUpgradeComponent : public eng::Behaviour, public ZDCore::Utils::Registered<ShopUpgradeComponent> {
public:
    using UpgradeType = ShopUpgradeType;
    static constexpr float BASE_UPGRADE_AMOUNT = ShopState::BASE_UPGRADE_AMOUNT;
    static constexpr float MAX_UPGRADE_AMOUNT = ShopState::MAX_UPGRADE_AMOUNT;
    static constexpr int MULTIPLIER_OFFSET = ShopState::MULTIPLIER_OFFSET;
    static constexpr const char* CASH = ZDGameplay::ResourcesManager::PLAYER_CASH;
    /// What the cost shows once the row is at its cap.
    static constexpr const char* MAX_TEXT = "MAX";

    /// Starts this row's upgrade in the shop state from the configuration (cost list, starting
    /// progress, flavour text): each new row starts there.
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
    float Progress() const;
    /// The next purchase's cost and the row's progress, from the shop state (also for a row whose
    /// panel never opened). False: no price.
    bool NextPrice(int64_t& cost, float& progress) const;
    int Level() const;
    /// Purchases of this row in the town so far (saved with the town).
    int Purchases() const;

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

private:
    /// The slider, the cost and its colour as the state has them.
    void Show();
    ZDGameplay::Subscriptions m_subscriptions;
};
