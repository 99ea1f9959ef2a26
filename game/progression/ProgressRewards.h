#pragma once
// Progress rewards: a percentage per cosmetic that town completions fill; at 100 % the item can be
// claimed (or refused) in the reward pop-up. Stored as "progress_reward_current_progress" with the
// cosmetic's id as sub-key.
#include <functional>
#include <string>

#include "engine/base/Event.h"
#include "game/core/SceneSingleton.h"

namespace ZDGameplay {

class ProgressRewardManager : public ZDCore::Utils::SceneSingleton<ProgressRewardManager> {
public:
    static constexpr float TARGET_PERCENT = 100.0f;
    static constexpr const char* PROGRESS_KEY = "progress_reward_current_progress";
    /// Prize-box keys held (0..KEYS_PER_BOX) and the box's reward in coins.
    static constexpr const char* PRIZE_BOX_KEYS = "prize_box_keys";
    static constexpr int KEYS_PER_BOX = 3;
    static constexpr int PRIZE_BOX_COINS = 60;

    enum class Result { AdRewardShown = 0, RewardRejected = 1, RewardInProgress = 2, PopupNotShown = 3 };

    static inline eng::Event<> ItemFillStartedEvent;
    static inline eng::Event<const std::string&, bool> ItemFillEndedEvent;
    static inline eng::Event<const std::string&> ItemAtTargetPercent;
    static void SendItemFillStartedEvent() { ItemFillStartedEvent.Send(); }
    static void SendItemFillEndedEvent(const std::string& id, bool unlocked) { ItemFillEndedEvent.Send(id, unlocked); }
    static void SendItemAtTargetPercent(const std::string& id) { ItemAtTargetPercent.Send(id); }

    void Init() override {}
    /// On in this game: town completions fill the bar.
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    float GetRewardProgressFromClientID(const std::string& clientID) const;
    void SetNewProgressForClientID(const std::string& clientID, float progress);
    /// Percent a completed level adds: the first town fills a whole bar, later towns half of one.
    float GetRewardIncreaseForLevel(int levelCompletionIndex) const;
    float GetDefaultReward() const { return 50.0f; }
    bool HasProgressedEnoughToUnlock(const std::string& clientID) const;
    void UserSkippedReward(const std::string& clientID);
    /// Opens the reward pop-up for the next unlock, or calls back PopupNotShown when there is nothing
    /// to offer (the feature off, or every item owned or seen). Without a callback nothing opens.
    void TryDoUnlockFlow(int levelForOverride, std::function<void(Result)> callback);

    /// Prize-box keys: one is awarded with each reward pop-up; a full set opens the box.
    int PrizeBoxKeys() const;
    /// Adds a key and saves; true when that made a full set.
    bool AwardPrizeBoxKey();
    /// Pays the box's coins to the bank and empties the key set.
    void OpenPrizeBox();

    /// The pop-up side (HUD) installs how the offer is opened: shown, or false when it is already
    /// showing or cannot be.
    using PopupOpener = std::function<bool(int levelForOverride, std::function<void(Result)> callback)>;
    static inline PopupOpener s_popupOpener;
    static inline std::function<bool()> s_popupShowing;

private:
    bool m_enabled = true;
};

}  // namespace ZDGameplay
