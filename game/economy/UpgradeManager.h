#pragma once
// The general upgrade model: upgrades registered by name, each described by an UpgradeData, with
// saved levels, cost and value curves, level caps, value decay, purchase hints, analytics, and
// offline earnings (coins earned while the game was away, paid through SimpleBank after the
// offline-earnings pop-up).
//
//   UpgradeManager* m = UpgradeManager::Instance();
//   m->Register("SKIP_BONUS", skipBonusData, 0);
//   m->RegisterOfflineEarnings("OFFLINE_INCOME", offlineData, 0);
//   m->Configure(false);              // checks offline earnings once
//
// Name-based operations throw std::out_of_range for a name never registered; a level below 0 means
// the current level.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/object/Ref.h"
#include "game/core/SceneSingleton.h"
#include "game/economy/UpgradeData.h"

namespace ZDGameplay {

class UpgradeManager : public ZDCore::Utils::SceneSingleton<UpgradeManager> {
public:
    static constexpr float MIN_TIME_AWAY = 60.0f;
    static constexpr float MAX_TIME_AWAY = 7200.0f;
    static constexpr int MAX_CHANCE_FREE_UPGRADE = UpgradeCost::MAX_CHANCE_FREE_UPGRADE;
    static constexpr const char* ITEM_UNLOCKED_EVENT = "item_unlocked";
    static constexpr const char* KEY_LEVEL = "upgrade_manager_upgrade";
    static constexpr const char* KEY_DECAY = "upgrade_decay";
    static constexpr const char* KEY_TIME_STAMP = "while_away_time_stamp";

    using StringDelegate = eng::Delegate<const std::string&>;
    using BasicDelegate = eng::Delegate<>;
    static inline eng::Event<const std::string&> UpgradeUpgraded;
    static inline eng::Event<> Configured;

    /// How offline earnings are shown. The pop-up installs it (OfflineEarningsPopUp::Install), so
    /// the model does not depend on the interface drawn over it.
    struct OfflinePresenter {
        std::function<bool()> isShowing;
        /// Seconds credited and the earnings per minute.
        std::function<void(float, float)> show;
    };
    static inline OfflinePresenter s_offlinePresenter;

    void Register(const std::string& name, const UpgradeData* upgradeData, int defaultLevel);
    /// Marks `name` as the offline-earnings upgrade (60 s to 2 h away), then registers it.
    void RegisterOfflineEarnings(const std::string& name, const UpgradeData* upgradeData, int defaultLevel);
    /// Marks the manager configured, checks offline earnings once when they are on, sends Configured.
    void Configure(bool useLocalisedStrings);

    bool Localised() const { return m_useLocalisedStrings; }
    bool IsConfigured() const { return m_initialised; }
    bool IsRegistered(const std::string& name) const { return m_upgradeIndex.count(name) != 0; }
    int Count() const { return m_nUpgrades; }

    int GetLevel(const std::string& name) const;
    int64_t GetCost(const std::string& name, int level = -1) const;
    /// The cost written with the number pattern `format` ("#,##0"), inside the upgrade's cost format.
    std::string GetCostFormatted(const std::string& name, int level, const std::string& format) const;
    /// The value with its cap and decay.
    float GetValue(const std::string& name, int level = -1) const;
    /// The uncapped, undecayed value inside the upgrade's benefit format.
    std::string GetValueFormatted(const std::string& name, int level = -1) const;
    const std::string& GetName(const std::string& name) const;
    int GetOrder(const std::string& name) const;
    bool GetFreeUpgradeAfterUpgrading(const std::string& name) const;
    int GetGamesPlayedThisBootForVideoReward(const std::string& name) const;
    int GetAttemptsWhilstAvailableBeforeUpgradeHint(const std::string& name) const;
    int GetFreeUpgradeAfterUpgradingChance(const std::string& name) const;
    bool GetForceUpdateOnHint(const std::string& name) const;
    /// Capped (not internally) and at or past the cap's level.
    bool IsAtLevelCap(const std::string& name) const;

    /// One level up: saved, announced (UpgradeUpgraded), reported ("item_unlocked"). The cap is
    /// the caller's to check.
    void Upgrade(const std::string& name, bool videoReward);
    /// One decay step, while the decayed value is still above the decay's minimum (saved at once).
    void TryDecay(const std::string& name);
    void SetUpgradeHintActive(const std::string& name, bool active);
    /// Every registered hint is on (true with none registered).
    bool AreAllHintsActive() const;
    const std::string& GetLastUpgradeType() const { return m_lastUpgrade; }
    void LastUpgradePurchasedForVideo(const std::string& type);

    /// Stores now (epoch seconds) as the moment the player left.
    void ResetOfflineTime();
    void EnableOfflineEarnings(bool enabled) { m_hasOfflineEarnings = enabled; }
    bool HasOfflineEarnings() const { return m_hasOfflineEarnings; }
    const std::string& OfflineEarningsKey() const { return m_offlineEarningsKey; }
    /// Shows the pop-up when the player was away more than the minimum time (at most the maximum is
    /// credited). A clock set back, or a pop-up already open, shows nothing. True when shown.
    bool CheckOfflineEarnings();

    static void SendUpgradeUpgraded(const std::string& upgradeName) { UpgradeUpgraded.Send(upgradeName); }
    static void SendUpgradesConfigured() { Configured.Send(); }

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    /// Tests only: forget the class-wide values as well as the instance.
    static void ResetForTests();

private:
    const UpgradeData& Data(const std::string& name) const;
    int Index(const std::string& name) const;
    int LevelFor(const std::string& name, int level) const { return level < 0 ? GetLevel(name) : level; }
    void SendMeridiaEvents(const std::string& upgradeName, bool videoReward, int level);
    /// The player leaves: the stamp is written and saved at once (the app may not come back).
    void StampDeparture();

    std::map<std::string, int> m_upgradeIndex;
    int m_nUpgrades = 0;
    std::vector<int> m_upgradeLevel;
    std::vector<eng::Ref<UpgradeData>> m_upgradeData;
    std::vector<bool> m_hintsActive;
    bool m_useLocalisedStrings = false;
    bool m_initialised = false;
    bool m_hasOfflineEarnings = false;
    std::string m_offlineEarningsKey;
    float m_minTimeAway = MIN_TIME_AWAY;
    float m_maxTimeAway = MAX_TIME_AWAY;
    std::string m_lastUpgrade;
};

}  // namespace ZDGameplay
