/*
 * Says which saved keys belong to which bucket. A bucket has a storage key, under which its text
 * is stored, and on AddKeys it enters its key list in the registry that SaveDataManager uses to
 * find a key's bucket. SaveDataManager drops a write to a key that no bucket registered, so a new
 * saved value first needs its key in a bucket's list. Both kinds of name are part of the saved
 * data: changing one leaves the values saved under the old name unread.
 */
#pragma once
// The framework's buckets and the game's own, with the keys each registers.
#include <initializer_list>
#include <string>

#include "game/core/savedata/BucketBase.h"

namespace ZDCore::SaveData {

/// A bucket whose keys are a fixed list.
class KeyListBucket : public BucketBase {
public:
    // The list is copied but the characters are not: m_keys keeps the pointers, so the strings
    // must outlive the bucket, as literals do.
    KeyListBucket(std::string storageKey, std::initializer_list<const char*> keys)
        : m_storageKey(std::move(storageKey)), m_keys(keys) {}
    std::string GetBucketKey() const override { return m_storageKey; }
    void AddKeys(KeyRegistry& registry) override {
        for (const char* k : m_keys) Register(registry, k, this);
    }

private:
    std::string m_storageKey;
    std::vector<const char*> m_keys;
};

class BucketDevice : public KeyListBucket {
public:
    BucketDevice() : KeyListBucket("BUCKET_DEVICE", {"vendor_id"}) {}
};

class BucketUseStats : public KeyListBucket {
public:
    BucketUseStats()
        : KeyListBucket("BUCKET_USE_STATS",
                        {"stats_session_count", "stats_boot_count", "stats_install_time",
                         "stats_session_count_this_version", "stats_boot_count_this_version",
                         "stats_session_finished_time_stamp", "accumulative_session_time", "total_number_of_plays",
                         "interstitials_watched", "current_install_version", "original_install_version"}) {}
};

class BucketDebug : public KeyListBucket {
public:
    BucketDebug() : KeyListBucket("BUCKET_DEBUG", {"debugger_settings"}) {}
};

class BucketGameCore : public KeyListBucket {
public:
    BucketGameCore()
        : KeyListBucket("BUCKET_GAME_CORE", {"progress_manager_level_index", "progress_manager_stage_index",
                                             // the seed a generated level's town is made from, and its level
                                             "progress_manager_town_seed", "progress_manager_town_seed_level"}) {}
};

class BucketCore : public KeyListBucket {
public:
    BucketCore() : KeyListBucket("BUCKET_CORE", {"IDFA_HARD_ANSWERED", "IDFA_HARD_ACCEPTED"}) {}
};

class BucketAudio : public KeyListBucket {
public:
    BucketAudio() : KeyListBucket("Audio", {"MUSIC_ENABLED", "SFX_ENABLED"}) {}
};

class BucketHaptic : public KeyListBucket {
public:
    BucketHaptic() : KeyListBucket("BUCKET_HAPTIC_MANAGER", {"haptic_enabled"}) {}
};

class BucketAnalyticsProviderLocalStorage : public KeyListBucket {
public:
    BucketAnalyticsProviderLocalStorage()
        : KeyListBucket("BUCKET_ANALYTICS_PROVIDER_LOCAL_STORAGE", {"item_count", "item_json"}) {}
};

class BucketAnalytics : public KeyListBucket {
public:
    BucketAnalytics() : KeyListBucket("BUCKET_ANALYTICS", {"sent_player_install_event"}) {}
};

/// The game's keys; moves the old level and stage counters on load.
class BucketGameplaySubmodule : public KeyListBucket {
public:
    BucketGameplaySubmodule();
    // SaveDataManager::Initialise calls this once the buckets are loaded, so source and target
    // both have their saved values by then; RemoveAnyOldKeys follows when the transfers of all
    // buckets are done.
    void TransferAnyKeysToAnotherBucket(SaveDataManager& saveDataManager) override;
    void RemoveAnyOldKeys(SaveDataManager& saveDataManager) override;
};

class BucketGameplay : public KeyListBucket {
public:
    BucketGameplay() : KeyListBucket("BUCKET_GAMEPLAY", {"sample_ley"}) {}
};

}  // namespace ZDCore::SaveData
