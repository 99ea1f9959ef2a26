#pragma once
// The game's stage loading: the scenario of the player's current level and stage (progress counters
// of the game-core facade) through the level order and the scene handler.
#include <string>

#include "engine/base/Event.h"
#include "game/core/SceneSingleton.h"

class LevelManager : public ZDCore::Utils::SceneSingleton<LevelManager> {
public:
    using Callback = eng::Delegate<>;

    void Init() override {}
    /// Loads the scenes of the current stage under its scenario key; `callback` once they exist.
    /// Saved progress the level list has no place for (a level below 0, a stage past its level's
    /// list) first falls back to the level's first stage, or level 0, with a warning.
    void LoadCurrentStage(Callback callback);
    /// Unloads the scenario loaded last; does nothing (and never calls back) before any load.
    void UnloadLastStage(Callback callback);
    /// The current stage is the last of its level.
    bool IsLastStage() const;
    /// Number of stages of the current level.
    int CurrentLevelSize() const;

    const std::string& LoadedScenarioKey() const { return m_loadedScenarioKey; }
    /// The current level and stage: the facade's progress counters, 0 and 0 before it exists.
    static int CurrentLevel();
    static int CurrentStage();

private:
    void PlayableProgress();
    std::string m_loadedScenarioKey;
};
