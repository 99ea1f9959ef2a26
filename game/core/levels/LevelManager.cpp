/*
 * Loads and unloads the scenes of the player's current stage. LoadCurrentStage first corrects the
 * saved progress, then asks LevelOrderManager for the scene names, checks them, saves the seed of
 * a generated town and hands the list to SceneHandler under a scenario key. That key is the only
 * state kept here, and UnloadLastStage needs it to name what to unload.
 */
#include "game/core/levels/LevelManager.h"

#include "engine/base/Log.h"
#include "engine/content/SceneManager.h"
#include "engine/content/TypeRegistry.h"
#include "engine/runtime/Application.h"
#include "game/core/Umbrella.h"
#include "game/core/levels/LevelOrderManager.h"
#include "game/core/levels/SceneHandler.h"
#include "game/towns/TownScenes.h"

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

// A saved level -2 with stage 5 becomes level 0, and stage 0 if that level has 3 stages. A level
// past the list is kept, since the level source resolves it.
void LevelManager::PlayableProgress() {
    ZDCore::GameCoreService* core = ZDCore::Umbrella::GameCore();
    if (!core) return;
    auto& progress = core->ProgressManager();
    const int savedLevel = progress.GetCurrentLevel();
    const int savedStage = progress.GetCurrentStage();
    // A saved level below 0 has no entry (past the list's end, levels loop); a stage must be one
    // of its level's. Anything else would load no town on every boot.
    const int level = savedLevel < 0 ? 0 : savedLevel;
    const int stages = LevelOrderManager::Instance()->GetLevelSize(level);
    // The size is taken for the corrected level. When it is 0 no stage would fit, so the saved one
    // stays and LoadCurrentStage reports the failure.
    const int stage = stages > 0 && (savedStage < 0 || savedStage >= stages) ? 0 : savedStage;
    if (level == savedLevel && stage == savedStage) return;
    eng::Log::Warning("the saved progress (level " + std::to_string(savedLevel) + ", stage " +
                      std::to_string(savedStage) + ") is not in the level list: playing level " +
                      std::to_string(level) + ", stage " + std::to_string(stage));
    if (level != savedLevel) progress.OverrideLevel(level);
    if (stage != savedStage) progress.OverrideStage(stage);
}

void LevelManager::LoadCurrentStage(Callback callback) {
    PlayableProgress();
    // Read only after PlayableProgress, which may have overridden both counters.
    const int level = CurrentLevel();
    const int stage = CurrentStage();
    LevelOrderManager* order = LevelOrderManager::Instance();
    std::vector<std::string> scenes = order->GetScenes(level, stage);
    // A level list that cannot be played ends the run with a clear error, not an empty town.
    if (scenes.empty()) {
        eng::Application::Fail("level " + std::to_string(level) + ", stage " + std::to_string(stage) +
                               " has no scenes: the level list cannot be played");
        return;
    }
    // The whole list is checked before the load starts, so a missing scene cannot leave a stage
    // half loaded.
    for (const std::string& scene : scenes)
        if (!eng::SceneManager::CanLoad(scene)) {
            eng::Application::Fail("level " + std::to_string(level) + ", stage " + std::to_string(stage) +
                                   ": no scene '" + scene + "' to load");
            return;
        }
    // A generated town's seed is saved with the level, so the player comes back to the same town.
    for (const std::string& scene : scenes) {
        towns::TownRequest town;
        // Town numbers count from 1 while the seed is filed under the index, so level 10 matches
        // town 11. Names that do not parse as a town, such as start and final scenes, are passed
        // over.
        if (towns::ParseTownSceneName(scene, town) && town.level == level + 1)
            if (ZDCore::GameCoreService* core = ZDCore::Umbrella::GameCore())
                core->ProgressManager().Manager().SetTownSeed(level, town.seed);
    }
    m_loadedScenarioKey = LevelOrderManager::GetSenarioKey(level, stage);
    SceneHandler::Instance()->LoadScenario(m_loadedScenarioKey, std::move(scenes), std::move(callback), false, false);
}

void LevelManager::UnloadLastStage(Callback callback) {
    if (m_loadedScenarioKey.empty()) return;
    SceneHandler::Instance()->UnloadScenario(m_loadedScenarioKey, std::move(callback));
}

// With 3 stages this holds at stage 2. A level of size 0 has no last stage, so the answer is then
// false for stage 0.
bool LevelManager::IsLastStage() const {
    return CurrentLevelSize() == CurrentStage() + 1;
}

int LevelManager::CurrentLevelSize() const {
    return LevelOrderManager::Instance()->GetLevelSize(CurrentLevel());
}

ZD_REGISTER_TYPE(LevelManager);
