#pragma once
#include <cstdint>
#include <functional>

namespace ZDGameCore::Progress {

/// The current level and stage counters (0-based), saved in the game-core bucket.
class ProgressManager {
public:
    enum class ProgressState { START = 0, COMPLETE = 1, FAIL = 2 };

    /// Reads the saved counters; after StartAtLevel, moves them to that level's first stage.
    ProgressManager();
    /// The level (0-based) the next ProgressManager starts in, saved as the progress from then on
    /// (zdgame --level N); negative: the saved one.
    static void StartAtLevel(int level) { s_startLevel = level; }
    /// The seed the next ProgressManager's current level is made from, saved as that level's
    /// (zdgame --town-seed S); 0: the saved one.
    static void StartWithTownSeed(uint64_t seed) { s_startSeed = seed; }
    int CurrentLevel() const { return m_currentLevel; }
    int CurrentStage() const { return m_currentStage; }

    void StartStage(int stageNumber);
    /// Advances the stage; on a level's last stage (levelSize >= 1) moves to the next level's stage 0
    /// and returns true.
    bool CompleteStage(int levelSize, int score, int stageNumber);
    void FailStage(int score, int stageNumber);
    void OverrideLevel(int level);
    void OverrideStage(int stage);
    /// The seed saved for a level's town, or 0 when none was saved for that level (a generated
    /// level's town is made from the saved seed, so a player comes back to the same town). Only
    /// the current level's seed is kept.
    uint64_t TownSeed(int level) const;
    /// Saves the seed the level's town is made from.
    void SetTownSeed(int level, uint64_t seed);
    /// The game-core level-completed notification.
    std::function<void(int completedLevel)> onLevelCompleted;

private:
    void SendProgress(int level, int stage, ProgressState state);
    int m_currentLevel = 0;
    int m_currentStage = 0;
    static inline int s_startLevel = -1;
    static inline uint64_t s_startSeed = 0;
};

}  // namespace ZDGameCore::Progress
