#pragma once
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
    int CurrentLevel() const { return m_currentLevel; }
    int CurrentStage() const { return m_currentStage; }

    void StartStage(int stageNumber);
    /// Advances the stage; on a level's last stage (levelSize >= 1) moves to the next level's stage 0
    /// and returns true.
    bool CompleteStage(int levelSize, int score, int stageNumber);
    void FailStage(int score, int stageNumber);
    void OverrideLevel(int level);
    void OverrideStage(int stage);
    /// The game-core level-completed notification.
    std::function<void(int completedLevel)> onLevelCompleted;

private:
    void SendProgress(int level, int stage, ProgressState state);
    int m_currentLevel = 0;
    int m_currentStage = 0;
    static inline int s_startLevel = -1;
};

}  // namespace ZDGameCore::Progress
