#pragma once
// The reward offer after a completed town: the bar of the next skin fills by the town's share; a full
// bar offers the skin ("Claim", a rewarded video that counts as watched at once) or lets the player
// refuse it ("No thanks"). Each offer also awards a prize-box key; a full set of keys pays the box.
#include <functional>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/presentation/PopUpBase.h"
#include "game/progression/ProgressRewards.h"

namespace ZDCore::UI {
class UIAnimator;
}

namespace ZDGameplay {

class CosmeticData;
class PopUpProgressReward;
class PrizeBoxKeyCell;

/// The bar of the item in progress: its picture, the percentage, and the fill.
class ProgressRewardItem : public eng::Behaviour {
public:
    static constexpr const char* UNLOCKED_ANIM = "Unlocked";
    static constexpr const char* STILL_LOCKED_ANIM = "StillLocked";
    static constexpr float LERP_WAIT = 0.5f;
    static constexpr float HAPTICS_EVERY_X_SECONDS = 0.1f;
    /// Seconds the bar takes from the old percentage to the new one.
    static constexpr float FILL_SECONDS = 1.0f;

    /// Round half to even, as the percentage is shown (12.5 -> 12, 13.5 -> 14).
    static int RoundPercent(float p);

    void Config(int levelForOverride, PopUpProgressReward* progressRewardPopup);
    /// The next unlock and its stored progress.
    void GetUnlockData();
    void UpdateDisplay(float newPercentage);
    /// Adds `increase` percent (stored at once) and runs the fill; the pop-up hears the end.
    void StartFill(float increase);
    const CosmeticData* CosmeticInProgress() const;
    float CurrentProgress() const { return m_currentProgress; }
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::UIImage> m_displayImage;
    eng::Ref<eng::UIImage> m_fillImageDisplay;
    eng::Ref<eng::UIImage> m_fillImageBar;
    eng::Ref<eng::Text> m_progressDisplayText;
    eng::Ref<eng::Text> m_nameText;
    eng::Ref<ZDCore::UI::UIAnimator> m_uiAnimator;
    std::string m_percentageFormat = "{0}%";

private:
    eng::FrameTask Fill(float from, float to);
    eng::Ref<PopUpProgressReward> m_progressRewardPopup;
    std::string m_cosmeticID;
    float m_currentProgress = 0.0f;
    int m_levelForOverride = 0;
};

class PopUpProgressReward : public ZDCore::UI::PopUpBase {
public:
    using Result = ProgressRewardManager::Result;
    static constexpr const char* POPUP_PATH = "Prefabs/Popups/PopUpProgressReward";
    static constexpr float CONTINUE_DELAY = 2.0f;
    /// Makes the reward manager open this pop-up.
    static void Install();

    void Config(int levelForOverride, std::function<void(Result)> callback);
    void SetUnlockID(const std::string& unlockClientID) { m_unlockClientID = unlockClientID; }
    const std::string& UnlockID() const { return m_unlockClientID; }
    void ProgressFlowComplete(bool hasUnlocked);
    void OnRewardVideoClicked() {}
    /// The "Claim" button: the rewarded video (counted as watched at once), then the reward.
    void OnClaimPressed();
    void OnRewardVideoComplete();
    void OnNoThanksPressed();
    static bool IsShowing() { return s_isShowing; }
    bool AllowHardBackButtonPress() override { return false; }
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::GameObject> m_progressRewardItem;
    eng::Ref<eng::GameObject> m_rewardedVideoButton;
    eng::Ref<eng::GameObject> m_noThanksButton;
    float m_rewardAdSuccessCloseDelayInSeconds = 1.0f;
    eng::Ref<eng::UIImage> m_iconImage;
    std::vector<eng::Ref<PrizeBoxKeyCell>> m_keyCells;
    eng::Ref<eng::Text> m_keysText;

private:
    void CloseWithResult(Result result);
    void ShowKeys(int keys);
    void AwardKey();
    eng::FrameTask Unlocked();
    eng::FrameTask CloseAfter(float seconds, Result result);
    eng::TaskHandle m_missOutTask;
    std::function<void(Result)> m_levelCompleteCallback;
    std::string m_unlockClientID;
    bool m_done = false;
    static inline bool s_isShowing = false;
};

}  // namespace ZDGameplay
