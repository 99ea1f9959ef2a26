/*
 * Runs the progress-reward pop-up: a bar fills towards the next cosmetic, and a full bar leads to
 * an offer to claim it with a rewarded video or refuse it. The pop-up configures the bar item and
 * starts its fill, and the item reports back through ProgressFlowComplete. From there the flow
 * awards a prize-box key and closes after a delay, or waits for one of the two buttons. m_done
 * makes the first final choice the only one, and CloseWithResult hands the result to the caller.
 */
#include "game/progression/popups/PopUpProgressReward.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Time.h"
#include "engine/content/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIChanges.h"
#include "game/core/Zandro.h"
#include "game/presentation/UIAnimator.h"
#include "game/presentation/haptics/HapticsManager.h"
#include "game/progression/Cosmetics.h"
#include "game/progression/ProgressionAnalytics.h"
#include "game/progression/popups/PrizeBoxKeyCell.h"

namespace ZDGameplay {

namespace {
constexpr const char* CONTEXT = "progress_reward";

// Replaces the first "{0}": "{0}%" with 45 gives "45%". A format without the placeholder gets the
// number appended, so a prefab text lacking it still shows the value.
std::string Format(const std::string& format, int value) {
    std::string out = format;
    const size_t at = out.find("{0}");
    if (at == std::string::npos) return out + std::to_string(value);
    return out.replace(at, 3, std::to_string(value));
}
}  // namespace

// ---------------------------------------------------------------- the bar

int ProgressRewardItem::RoundPercent(float p) {
    // So 12.5 shows as 12 and 13.5 as 14.
    return static_cast<int>(std::nearbyint(p));  // the default rounding mode: halves to even
}

const CosmeticData* ProgressRewardItem::CosmeticInProgress() const {
    if (m_cosmeticID.empty()) return nullptr;
    return CosmeticManager::Instance()->GetCosmeticFromClientID(m_cosmeticID);
}

// With nothing left to unlock the id stays empty and progress is 0. The empty id is what later
// keeps StartFill from saving and Fill from reporting an unlock.
void ProgressRewardItem::GetUnlockData() {
    const CosmeticData* next = CosmeticManager::Instance()->GetNextUnlock(false);
    m_cosmeticID = next ? next->clientID : "";
    m_currentProgress = next ? ProgressRewardManager::Instance()->GetRewardProgressFromClientID(m_cosmeticID) : 0.0f;
}

void ProgressRewardItem::Config(int levelForOverride, PopUpProgressReward* popup) {
    m_progressRewardPopup = popup;
    m_levelForOverride = levelForOverride;
    GetUnlockData();
    // An item whose bar is already full was earned and not yet claimed or refused (the game ended
    // during its offer): it is offered again rather than skipped.
    const CosmeticData* data = CosmeticInProgress();
    if (data) {
        if (eng::UIImage* image = m_displayImage.Get()) {
            if (data->displayImage.HasPath()) image->SetSprite(data->displayImage.Get());
            image->SetColor(data->displayColor);
        }
        if (eng::Text* name = m_nameText.Get()) name->SetText(data->localKey);
    }
    // The pop-up claims or refuses by this id, so it must be handed over before the fill can
    // complete.
    if (popup) popup->SetUnlockID(m_cosmeticID);
    UpdateDisplay(m_currentProgress);
}

// The two fills complement each other: at 30 percent the bar is filled to 0.3 and the other image
// to 0.7.
void ProgressRewardItem::UpdateDisplay(float p) {
    if (eng::Text* t = m_progressDisplayText.Get()) t->SetText(Format(m_percentageFormat, RoundPercent(p)));
    if (eng::UIImage* bar = m_fillImageBar.Get()) bar->SetFillAmount(p / 100.0f);
    if (eng::UIImage* rest = m_fillImageDisplay.Get()) rest->SetFillAmount(1.0f - p / 100.0f);
}

// The target is stored and saved before the animation starts, so leaving the game during the fill
// loses no progress. A negative increase counts as zero, and the sum is capped at TARGET_PERCENT.
void ProgressRewardItem::StartFill(float increase) {
    const float from = m_currentProgress;
    const float to = std::min(ProgressRewardManager::TARGET_PERCENT, from + std::max(0.0f, increase));
    if (!m_cosmeticID.empty()) {
        ProgressRewardManager::Instance()->SetNewProgressForClientID(m_cosmeticID, to);
        Zandro::SaveMilestone();
    }
    StartTask(Fill(from, to));
}

// Animates from the old to the new percentage, then reports the outcome. When the two are equal,
// as for an item that was already full, the loop is skipped but the closing steps still run, which
// is how such an item gets offered again.
eng::FrameTask ProgressRewardItem::Fill(float from, float to) {
    ProgressRewardManager::SendItemFillStartedEvent();
    co_await eng::WaitRealSeconds(LERP_WAIT);
    float t = 0.0f, sinceHaptic = 0.0f;
    while (t < FILL_SECONDS && to > from) {
        // Unscaled time keeps the bar moving while the game's time scale is zero.
        t += eng::Time::UnscaledDeltaTime();
        sinceHaptic += eng::Time::UnscaledDeltaTime();
        m_currentProgress = from + (to - from) * std::min(1.0f, t / FILL_SECONDS);
        UpdateDisplay(m_currentProgress);
        if (sinceHaptic >= HAPTICS_EVERY_X_SECONDS) {
            sinceHaptic = 0.0f;
            Zandro::TriggerHaptics(static_cast<int>(ZDHaptics::Haptics::HapticsManager::HapticType::SELECTION));
        }
        co_await eng::NextFrame{};
    }
    // Sets the exact end value, since the loop may not have run at all.
    m_currentProgress = to;
    UpdateDisplay(to);
    const bool unlocked = !m_cosmeticID.empty() && to >= ProgressRewardManager::TARGET_PERCENT;
    if (ZDCore::UI::UIAnimator* anim = m_uiAnimator.Get()) anim->PlayAnimation(unlocked ? UNLOCKED_ANIM : STILL_LOCKED_ANIM);
    ProgressRewardManager::SendItemFillEndedEvent(m_cosmeticID, unlocked);
    if (PopUpProgressReward* popup = m_progressRewardPopup.Get()) popup->ProgressFlowComplete(unlocked);
}

void ProgressRewardItem::Reflect(eng::FieldVisitor& v) {
    v.Field("m_displayImage", m_displayImage);
    v.Field("m_fillImageDisplay", m_fillImageDisplay);
    v.Field("m_fillImageBar", m_fillImageBar);
    v.Field("m_progressDisplayText", m_progressDisplayText);
    v.Field("m_nameText", m_nameText);
    v.Field("m_uiAnimator", m_uiAnimator);
    v.Field("m_percentageFormat", m_percentageFormat);
}

// ---------------------------------------------------------------- the pop-up

void PopUpProgressReward::Install() {
    // The manager reaches the pop-up only through these two hooks, so Install must run before it
    // can open one. The opener returns false when the pop-up could not be created; the callback is
    // then not called from here.
    ProgressRewardManager::s_popupShowing = [] { return s_isShowing; };
    ProgressRewardManager::s_popupOpener = [](int level, std::function<void(Result)> callback) {
        auto* popup = ShowPopup<PopUpProgressReward>(POPUP_PATH);
        if (!popup) return false;
        popup->Config(level, std::move(callback));
        return true;
    };
}

// Hides both buttons until the fill has ended with an unlock. The item must be configured before
// StartFill, which works from the id and progress loaded there. If there is no bar item, the flow
// goes on as not unlocked, so the player still gets a key and the pop-up still closes.
void PopUpProgressReward::Config(int levelForOverride, std::function<void(Result)> callback) {
    m_levelCompleteCallback = std::move(callback);
    s_isShowing = true;
    if (eng::GameObject* b = m_noThanksButton.Get()) b->SetActive(false);
    if (eng::GameObject* b = m_rewardedVideoButton.Get()) b->SetActive(false);
    ProgressRewardItem* item = m_progressRewardItem ? m_progressRewardItem->GetComponent<ProgressRewardItem>() : nullptr;
    if (item) item->Config(levelForOverride, this);
    if (eng::UIImage* icon = m_iconImage.Get()) {
        if (const CosmeticData* next = CosmeticManager::Instance()->GetNextUnlock(false)) {
            if (next->displayImage.HasPath()) icon->SetSprite(next->displayImage.Get());
            icon->SetColor(next->displayColor);
        }
    }
    ShowKeys(ProgressRewardManager::Instance()->PrizeBoxKeys());
    const float increase = ProgressRewardManager::Instance()->GetRewardIncreaseForLevel(levelForOverride);
    if (item) item->StartFill(increase);
    else ProgressFlowComplete(false);
}

// With 2 keys and 3 cells, the first two cells show a key and the third is shown as used.
void PopUpProgressReward::ShowKeys(int keys) {
    for (size_t i = 0; i < m_keyCells.size(); ++i)
        if (PrizeBoxKeyCell* cell = m_keyCells[i].Get()) {
            if (static_cast<int>(i) < keys) cell->ShowKey();
            else cell->UseKey();
        }
    if (eng::Text* t = m_keysText.Get())
        t->SetText("KEYS " + std::to_string(keys) + "/" + std::to_string(ProgressRewardManager::KEYS_PER_BOX));
}

// The count is read after the award, so the new key belongs to cell keys - 1: a second key lights
// index 1. The range check covers a prefab with fewer cells than keys. The count is also taken
// before the box is opened, so the key that fills it gets its animation too.
void PopUpProgressReward::AwardKey() {
    ProgressRewardManager* rewards = ProgressRewardManager::Instance();
    const bool full = rewards->AwardPrizeBoxKey();
    const int keys = rewards->PrizeBoxKeys();
    if (keys >= 1 && keys <= static_cast<int>(m_keyCells.size()))
        if (PrizeBoxKeyCell* cell = m_keyCells[static_cast<size_t>(keys - 1)].Get()) {
            cell->ShowKey();
            cell->PlayRewardedAnim(nullptr);
        }
    if (full) {
        rewards->OpenPrizeBox();
        if (eng::Text* t = m_keysText.Get())
            t->SetText("PRIZE BOX!  +" + std::to_string(ProgressRewardManager::PRIZE_BOX_COINS) + " COINS");
    } else if (eng::Text* t = m_keysText.Get()) {
        t->SetText("KEYS " + std::to_string(keys) + "/" + std::to_string(ProgressRewardManager::KEYS_PER_BOX));
    }
}

// Each way through the pop-up awards one key: here when the bar is not full, otherwise when the
// offer is claimed or refused.
void PopUpProgressReward::ProgressFlowComplete(bool hasUnlocked) {
    if (!hasUnlocked) {
        AwardKey();
        StartTask(CloseAfter(CONTINUE_DELAY, Result::RewardInProgress));
        return;
    }
    m_missOutTask = StartTask(Unlocked());
}

eng::FrameTask PopUpProgressReward::Unlocked() {
    if (eng::GameObject* b = m_rewardedVideoButton.Get()) b->SetActive(true);
    Zandro::IncreaseRewardAdOfferedCount();
    ProgressRewardManager::SendItemAtTargetPercent(m_unlockClientID);
    if (eng::GameObject* b = m_noThanksButton.Get()) b->SetActive(true);
    // The await makes this function a coroutine, the form StartTask takes.
    co_await eng::NextFrame{};
}

eng::FrameTask PopUpProgressReward::CloseAfter(float seconds, Result result) {
    co_await eng::WaitRealSeconds(seconds);
    CloseWithResult(result);
}

// m_done is not set yet: if the video brings no reward, both buttons go on working. The callback
// holds a Ref and tests it, because the pop-up may be gone by the time the video ends.
void PopUpProgressReward::OnClaimPressed() {
    if (m_done) return;
    eng::Ref<PopUpProgressReward> self(this);
    Zandro::ShowRewardAd("progress_reward", [self] {
        if (PopUpProgressReward* p = self.Get()) p->OnRewardVideoComplete();
    }, nullptr);
}

// The guard ignores a reward that arrives after a refusal or a second time. Setting m_done first
// also blocks the buttons' handlers during the delay before closing.
void PopUpProgressReward::OnRewardVideoComplete() {
    if (m_done) return;
    m_done = true;
    if (!m_unlockClientID.empty()) {
        CosmeticManager::Instance()->UnlockItemWithClientID(m_unlockClientID, true);
        ProgressionAnalytics::SendItemUnlocked(m_unlockClientID, CONTEXT);
    }
    ProgressionAnalytics::SendGameItem(m_unlockClientID, 1, CONTEXT);
    StopTask(m_missOutTask);
    std::vector<eng::Button*> buttons;
    GetGameObject()->GetComponentsInChildren<eng::Button>(buttons, true);
    // Takes all buttons out of use, not just the two offer buttons, so nothing can be pressed
    // while the pop-up waits to close.
    for (eng::Button* b : buttons) {
        b->SetInteractable(false);
        b->GetGameObject()->SetActive(false);
    }
    AwardKey();
    StartTask(CloseAfter(m_rewardAdSuccessCloseDelayInSeconds, Result::AdRewardShown));
}

// The refused item is marked as skipped with both managers. Unlike a claim, this closes at once,
// without a delay to show the key.
void PopUpProgressReward::OnNoThanksPressed() {
    if (m_done) return;
    m_done = true;
    ProgressionAnalytics::SendGameItem(m_unlockClientID, 0, CONTEXT);
    if (!m_unlockClientID.empty()) {
        CosmeticManager::Instance()->SkipItemWithClientID(m_unlockClientID);
        ProgressRewardManager::Instance()->UserSkippedReward(m_unlockClientID);
    }
    AwardKey();
    CloseWithResult(Result::RewardRejected);
}

// The callback is moved out and the member cleared before the call, so it runs at most once even
// if it leads back here. It runs before Close, while the pop-up is still open.
void PopUpProgressReward::CloseWithResult(Result result) {
    auto callback = std::move(m_levelCompleteCallback);
    m_levelCompleteCallback = nullptr;
    if (callback) callback(result);
    Close();
}

// Cleared here and not in CloseWithResult, so the flag also resets when the pop-up is destroyed
// without a result; otherwise the manager would go on believing one is showing.
void PopUpProgressReward::OnDestroy() {
    s_isShowing = false;
    PopUpBase::OnDestroy();
}

void PopUpProgressReward::Reflect(eng::FieldVisitor& v) {
    v.Field("m_progressRewardItem", m_progressRewardItem);
    v.Field("m_rewardedVideoButton", m_rewardedVideoButton);
    v.Field("m_noThanksButton", m_noThanksButton);
    v.Field("m_rewardAdSuccessCloseDelayInSeconds", m_rewardAdSuccessCloseDelayInSeconds);
    v.Field("m_iconImage", m_iconImage);
    v.Field("m_keyCells", m_keyCells);
    v.Field("m_keysText", m_keysText);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::ProgressRewardItem);
ZD_REGISTER_TYPE(ZDGameplay::PopUpProgressReward)
    .Base<ZDCore::UI::PopUpBase>()
    .Method("OnClaimPressed", &ZDGameplay::PopUpProgressReward::OnClaimPressed)
    .Method("OnNoThanksPressed", &ZDGameplay::PopUpProgressReward::OnNoThanksPressed);
