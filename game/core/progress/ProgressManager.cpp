#include "game/core/progress/ProgressManager.h"

#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/core/services/AnalyticsService.h"

namespace ZDGameCore::Progress {

ProgressManager::ProgressManager()
    : m_currentLevel(Zandro::GetInt("progress_manager_level_index", 0)),
      m_currentStage(Zandro::GetInt("progress_manager_stage_index", 0)) {}

void ProgressManager::OverrideStage(int stage) {
    m_currentStage = stage;
    Zandro::SetInt("progress_manager_stage_index", stage);
    Zandro::SaveMilestone();
}

void ProgressManager::OverrideLevel(int level) {
    m_currentLevel = level;
    Zandro::SetInt("progress_manager_level_index", level);
    Zandro::SaveMilestone();
}

void ProgressManager::StartStage(int stageNumber) {
    SendProgress(m_currentLevel, stageNumber < 0 ? m_currentStage : stageNumber, ProgressState::START);
}

bool ProgressManager::CompleteStage(int levelSize, int score, int stageNumber) {
    (void)score;  // not sent
    int level = m_currentLevel;
    int stage = stageNumber >= 0 ? stageNumber : m_currentStage;
    OverrideStage(m_currentStage + 1);
    bool levelDone = false;
    if (levelSize >= 1 && m_currentStage >= levelSize) {
        OverrideStage(0);
        OverrideLevel(m_currentLevel + 1);
        if (onLevelCompleted) onLevelCompleted(level);
        levelDone = true;
    }
    SendProgress(level, stage, ProgressState::COMPLETE);
    return levelDone;
}

void ProgressManager::FailStage(int score, int stageNumber) {
    (void)score;
    SendProgress(m_currentLevel, stageNumber < 0 ? m_currentStage : stageNumber, ProgressState::FAIL);
}

void ProgressManager::SendProgress(int level, int stage, ProgressState state) {
    ZDCore::AnalyticsService* analytics = ZDCore::Umbrella::Analytics();
    if (!analytics) return;
    auto p = ZDCore::AnalyticsService::Params::MakeDictionary();
    p.Set("level", static_cast<int32_t>(level));
    p.Set("stage", static_cast<int32_t>(stage));
    p.Set("state", state == ProgressState::START ? "start" : state == ProgressState::COMPLETE ? "complete" : "fail");
    analytics->AddEvent("game_level_progress", p);
}

}  // namespace ZDGameCore::Progress
