/*
 * Keeps each cosmetic's reward percentage and the prize-box keys in Zandro's saved values, and
 * decides whether the reward pop-up may open. The pop-up itself is reached through two installed
 * hooks, so this code needs no knowledge of the HUD. Progress and keys are read from the store on
 * each request, not cached here.
 */
#include "game/progression/ProgressRewards.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"
#include "game/core/Zandro.h"
#include "game/economy/SimpleBank.h"
#include "game/progression/Cosmetics.h"

namespace ZDGameplay {

float ProgressRewardManager::GetRewardProgressFromClientID(const std::string& id) const {
    return Zandro::GetFloat(PROGRESS_KEY, 0.0f, id);
}

void ProgressRewardManager::SetNewProgressForClientID(const std::string& id, float progress) {
    Zandro::SetFloat(PROGRESS_KEY, progress, id);
}

float ProgressRewardManager::GetRewardIncreaseForLevel(int levelCompletionIndex) const {
    if (!m_enabled) return 0.0f;
    // Index 0 adds 100, and a negative index counts as the first town; index 1 and up add 50, so
    // two such towns fill a bar.
    return levelCompletionIndex <= 0 ? TARGET_PERCENT : GetDefaultReward();
}

bool ProgressRewardManager::HasProgressedEnoughToUnlock(const std::string& id) const {
    return GetRewardProgressFromClientID(id) >= TARGET_PERCENT;
}

void ProgressRewardManager::UserSkippedReward(const std::string& id) {
    SetNewProgressForClientID(id, 0.0f);
}

void ProgressRewardManager::TryDoUnlockFlow(int levelForOverride, std::function<void(Result)> callback) {
    if (!m_enabled || CosmeticManager::Instance()->HasUnlockedAllItemsInCosmeticOrder()) {
        if (callback) callback(Result::PopupNotShown);
        return;
    }
    if (!callback) return;
    if (s_popupShowing && s_popupShowing()) return;
    // The callback is moved into the opener's argument, so a copy is kept to report PopupNotShown
    // when the opener is absent or returns false.
    auto keep = callback;
    if (!s_popupOpener || !s_popupOpener(levelForOverride, std::move(callback))) keep(Result::PopupNotShown);
}

int ProgressRewardManager::PrizeBoxKeys() const {
    return std::clamp(Zandro::GetInt(PRIZE_BOX_KEYS, 0), 0, KEYS_PER_BOX);
}

bool ProgressRewardManager::AwardPrizeBoxKey() {
    // Keys stop at a full set: with 3 held, a further award stores 3 again and still returns true.
    const int keys = std::min(PrizeBoxKeys() + 1, KEYS_PER_BOX);
    Zandro::SetInt(PRIZE_BOX_KEYS, keys);
    Zandro::SaveMilestone();
    return keys >= KEYS_PER_BOX;
}

void ProgressRewardManager::OpenPrizeBox() {
    if (PrizeBoxKeys() < KEYS_PER_BOX) return;
    // The set is emptied and the coins are paid before the one milestone save, so that save covers
    // both.
    Zandro::SetInt(PRIZE_BOX_KEYS, 0);
    SimpleBank::Instance()->AddMoney(PRIZE_BOX_COINS, "prize_box");
    Zandro::SaveMilestone();
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::ProgressRewardManager);
