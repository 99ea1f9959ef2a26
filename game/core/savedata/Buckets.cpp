/*
 * Lists the gameplay bucket's keys and moves the old level and stage counters to the names
 * ProgressManager reads. The copy has to run before the old keys are removed, or the saved
 * progress would be lost.
 */
#include "game/core/savedata/Buckets.h"

#include "game/core/savedata/SaveDataManager.h"

namespace ZDCore::SaveData {

// The old progress_manager_level and progress_manager_stage stay listed because the two methods
// below still use them.
BucketGameplaySubmodule::BucketGameplaySubmodule()
    : KeyListBucket("BUCKET_GAMEPLAYSUBMODULE",
                    {"simple_bank_money",
                     "best_score",
                     "current_xp",
                     "current_level",
                     "progress_manager_level",
                     "progress_manager_stage",
                     "upgrade_manager_upgrade",
                     "while_away_time_stamp",
                     "upgrade_purchased",
                     "upgrade_unafford_cost",
                     "unlocked_items",
                     "skipped_items",
                     "current_cosmetic",
                     "prize_box_keys",
                     "prize_box_current_index",
                     "progress_reward_current_progress",
                     "seen_cosmetics",
                     "double_button_ignore_count",
                     "visits_to_prize_box_screen",
                     "cosmetic_unlock_index",
                     "visits_to_prize_box_screen_no_cosmetic",
                     "upgrade_afford_cost",
                     "upgrade_decay",
                     "zdgameplay_object_customisation_unlocked_items",
                     "zdgameplay_object_customisation_equipped_items"}) {}

void BucketGameplaySubmodule::TransferAnyKeysToAnotherBucket(SaveDataManager& m) {
    // The default of -1 marks an absent key, so a counter with no old value leaves its new key
    // alone, while a saved 0 is still copied. The two counters move independently of each other.
    int level = m.GetInt("progress_manager_level", "", -1);
    if (level != -1) m.SetInt("progress_manager_level_index", "", level);
    int stage = m.GetInt("progress_manager_stage", "", -1);
    if (stage != -1) m.SetInt("progress_manager_stage_index", "", stage);
}

void BucketGameplaySubmodule::RemoveAnyOldKeys(SaveDataManager& m) {
    m.DeleteKey("progress_manager_level", "");
    m.DeleteKey("progress_manager_stage", "");
}

}  // namespace ZDCore::SaveData
