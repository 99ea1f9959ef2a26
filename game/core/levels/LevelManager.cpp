/*
 * Ties the player's progress to scene loading. The progress counters give the level and stage,
 * LevelOrderManager turns them into scene names and a key, and SceneHandler loads them under that
 * key. The key is remembered so that the same scenario can be unloaded later.
 */
#include "game/core/levels/LevelManager.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/Umbrella.h"
#include "game/core/levels/LevelOrderManager.h"
#include "game/core/levels/SceneHandler.h"

using ZDGameplay::LevelOrderManager;
using ZDGameplay::SceneHandler;

int LevelManager::CurrentLevel() {
    ZDCore::GameCoreService* core = ZDCore::Umbrella::GameCore();
    return core ? core->ProgressManager().GetCurrentLevel() : 0;
}

int LevelManager::CurrentStage() {
    ZDCore::GameCoreService* core = ZDCore::Umbrella::GameCore();
    return core ? core->ProgressManager().GetCurrentStage() : 0;
}

void LevelManager::LoadCurrentStage(Callback callback) {
    const int level = CurrentLevel();
    const int stage = CurrentStage();
    LevelOrderManager* order = LevelOrderManager::Instance();
    // Stored because the counters may have moved on by the time UnloadLastStage runs, so the key
    // could not be rebuilt from them.
    m_loadedScenarioKey = LevelOrderManager::GetSenarioKey(level, stage);
    SceneHandler::Instance()->LoadScenario(m_loadedScenarioKey, order->GetScenes(level, stage),
                                           std::move(callback), false, false);
}

void LevelManager::UnloadLastStage(Callback callback) {
    if (m_loadedScenarioKey.empty()) return;
    SceneHandler::Instance()->UnloadScenario(m_loadedScenarioKey, std::move(callback));
}

// Stages count from 0: in a level of 3 stages, stage 2 is the last.
bool LevelManager::IsLastStage() const {
    return CurrentLevelSize() == CurrentStage() + 1;
}

int LevelManager::CurrentLevelSize() const {
    return LevelOrderManager::Instance()->GetLevelSize(CurrentLevel());
}

ZD_REGISTER_TYPE(LevelManager);
