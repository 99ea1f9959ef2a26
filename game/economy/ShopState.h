#pragma once
// What the player owns in the town's shop: each creature upgrade's progress (0 to 1 in tenths), its
// level, the next price and whether PLAYER_CASH pays it. The shop rows show it and buy through it;
// the HUD markers and the bot read it. Each play of a town, and each new shop row, starts from the
// configuration (ConfigParams).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/SceneSingleton.h"
#include "game/economy/ShopUpgradeType.h"
#include "game/util/Subscriptions.h"

class ShopState : public ZDCore::Utils::SceneSingleton<ShopState> {
public:
    static constexpr float BASE_UPGRADE_AMOUNT = 0.1f;  ///< progress per purchase
    static constexpr float MAX_UPGRADE_AMOUNT = 1.0f;
    static constexpr int MULTIPLIER_OFFSET = 10;  ///< progress to level
    enum class Purchase { BOUGHT, BOUGHT_AND_MAXED, REFUSED };

    /// Every row from the configuration; a new play starts them again (GameStarted). Done by each
    /// new instance, also one made after another was destroyed.
    void Awake() override;
    void OnDestroy() override;
    /// One row from the configuration (its costs, starting progress and flavour text) and the
    /// purchases saved for the town (a restarted town's row stands where it stood).
    void ResetRow(ShopUpgradeType type);
    void ResetAll();

    /// Progress as the row's slider holds it: within 0..1.
    float Progress(ShopUpgradeType type) const;
    /// Progress x 10, truncated (0 to 10).
    int Level(ShopUpgradeType type) const;
    int Purchases(ShopUpgradeType type) const { return Row(type).purchases; }
    bool IsMaxed(ShopUpgradeType type) const { return Progress(type) >= MAX_UPGRADE_AMOUNT; }
    /// The next purchase's cost (the list's last entry from its end on; 0 for an empty list).
    int64_t Cost(ShopUpgradeType type) const;
    bool HasPrice(ShopUpgradeType type) const { return !Row(type).costs.empty(); }
    /// The row's configured text with "{next}" and "{max}" made the level the next purchase
    /// reaches and the last one, so that the row shows the real next step.
    std::string FlavourText(ShopUpgradeType type) const;
    /// PLAYER_CASH pays the next purchase.
    bool CanAfford(ShopUpgradeType type) const;
    /// Some row below its cap is affordable.
    bool AnyAffordable() const;
    /// The cheapest next purchase over the rows below their cap; false when every row is maxed.
    bool Cheapest(int64_t& cost, ShopUpgradeType* type = nullptr) const;
    /// Spends the cost from PLAYER_CASH and moves the row a tenth on. Nothing at the cap, nothing
    /// when the cash cannot pay.
    Purchase Buy(ShopUpgradeType type);

    /// Tests and saved towns: a row's progress as it stands.
    void SetProgress(ShopUpgradeType type, float progress) { RowOf(type).progress = progress; }
    /// Tests: a row's configured flavour text.
    void SetFlavourText(ShopUpgradeType type, const std::string& text) { RowOf(type).flavourText = text; }

private:
    struct RowState {
        float progress = 0.0f;
        int purchases = 0;  ///< in this town so far (ShopLevels saves them with the town)
        std::vector<int64_t> costs;
        std::string flavourText;
    };
    const RowState& Row(ShopUpgradeType type) const;
    RowState& RowOf(ShopUpgradeType type);
    void OnGameStarted() { ResetAll(); }

    std::array<RowState, 3> m_rows;
    ZDGameplay::Subscriptions m_subscriptions;
};
