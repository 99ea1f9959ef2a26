#pragma once
#include "engine/object/Behaviour.h"
#include "game/core/savedata/SaveDataManager.h"

namespace ZDCore::SaveData {

/// The boot scene's bucket provider: a component that hands the store the project's buckets.
class SaveDataInterface : public eng::Behaviour, public SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(std::vector<std::unique_ptr<BucketBase>>& bucketsToAdd) override { (void)bucketsToAdd; }
};

}  // namespace ZDCore::SaveData

/// This game's buckets: the gameplay submodule's keys, then the gameplay bucket.
class ProjectSaveDataInterface : public ZDCore::SaveData::SaveDataInterface {
public:
    void CreateProjectBuckets(std::vector<std::unique_ptr<ZDCore::SaveData::BucketBase>>& bucketsToAdd) override;
};
