/*
 * Gives the store the project's three buckets, which SaveDataManager::Initialise asks for after
 * adding its own.
 */
#include "game/core/savedata/SaveDataInterface.h"

#include "game/core/savedata/Buckets.h"
#include "game/economy/ShopLevels.h"

void ProjectSaveDataInterface::CreateProjectBuckets(
    std::vector<std::unique_ptr<ZDCore::SaveData::BucketBase>>& bucketsToAdd) {
    // A bucket whose storage key is already taken is dropped, so each one here needs a storage key
    // of its own.
    bucketsToAdd.push_back(std::make_unique<ZDCore::SaveData::BucketGameplaySubmodule>());
    bucketsToAdd.push_back(std::make_unique<ZDCore::SaveData::BucketGameplay>());
    // The shop's purchases per town.
    bucketsToAdd.push_back(std::make_unique<ZDCore::SaveData::KeyListBucket>(ShopLevels::BUCKET_KEY,
                                                                             std::initializer_list<const char*>{ShopLevels::KEY}));
}

#include "engine/content/TypeRegistry.h"
ZD_REGISTER_TYPE(ProjectSaveDataInterface);
