#pragma once
// The game's core services over a save store and a data folder, as the boot installs them: the
// facade's saved values, analytics and the progress counters. For tests that run managers without
// booting the game.
#include <memory>
#include <string>

#include "game/core/Umbrella.h"
#include "game/core/savedata/SaveDataManager.h"
#include "game/core/services/AnalyticsService.h"
#include "game/core/services/CoreService.h"
#include "game/core/services/GameCoreService.h"

namespace zdtest {

inline void InstallGameServices(ZDCore::SaveData::SaveDataManager& store, const std::string& dataDir) {
    auto& umbrella = ZDCore::Umbrella::Instance();
    umbrella.InstallCore(std::make_unique<ZDCore::CoreService>(&store));
    umbrella.InstallAnalytics(std::make_unique<ZDCore::AnalyticsService>(dataDir));
    umbrella.InstallGameCore(std::make_unique<ZDCore::GameCoreService>());
}

}  // namespace zdtest
