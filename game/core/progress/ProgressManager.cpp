/*
 * Keeps the player's level and stage counters and the seed of one level's town; each change goes
 * to Zandro at once and is followed by a milestone save. The constructor reads the saved counters,
 * then applies the pending start level and start seed, which are static and used up by the first
 * instance built after they were set. Stage starts, failures and completions are reported as
 * analytics events, and completing a stage also moves the counters.
 */
#include "game/core/progress/ProgressManager.h"

#include <string>

#include "engine/base/Log.h"

#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/core/services/AnalyticsService.h"

namespace ZDGameCore::Progress {

ProgressManager::ProgressManager()
    : m_currentLevel(Zandro::GetInt("progress_manager_level_index", 0)),
      m_currentStage(Zandro::GetInt("progress_manager_stage_index", 0)) {
    if (s_startLevel >= 0) {
        const int level = s_startLevel;
        s_startLevel = -1;
        OverrideStage(0);
        OverrideLevel(level);
    }
    // Comes after the level override, so that the seed is tied to the level just started and not
    // to the saved one.
    if (s_startSeed != 0) {
        SetTownSeed(m_currentLevel, s_startSeed);
        s_startSeed = 0;
    }
}

namespace {
constexpr const char* SEED_KEY = "progress_manager_town_seed";
constexpr const char* SEED_LEVEL_KEY = "progress_manager_town_seed_level";
}  // namespace

uint64_t ProgressManager::TownSeed(int level) const {
    if (Zandro::GetInt(SEED_LEVEL_KEY, -1) != level) return 0;
    // Kept as decimal text: the preference store's numbers are signed.
    const std::string text = Zandro::GetString(SEED_KEY, "");
    uint64_t seed = 0;
    for (char c : text) {
        // Stops before seed * 10 + digit could overflow. With seed at 1844674407370955161 the
        // limit for a digit 5 is that same number, so 18446744073709551615 is read; for a digit 6
        // the limit is one less, and the text is refused.
        if (c < '0' || c > '9' || seed > (UINT64_MAX - static_cast<uint64_t>(c - '0')) / 10) {
            eng::Log::Warning("the saved town seed '" + text + "' is not a seed: the level's own seed is used");
            return 0;
        }
        seed = seed * 10 + static_cast<uint64_t>(c - '0');
    }
    return seed;
}

void ProgressManager::SetTownSeed(int level, uint64_t seed) {
    // An unchanged seed costs no save.
    if (TownSeed(level) == seed) return;
    Zandro::SetString(SEED_KEY, std::to_string(seed));
    Zandro::SetInt(SEED_LEVEL_KEY, level);
    Zandro::SaveMilestone();
}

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
    // Taken before the counters move, since the callback and the event speak of the stage just
    // played. With levelSize 3, level 4, stage 2 and a negative stageNumber, the stage goes to 3
    // and then 0, the level to 5, and level 4, stage 2 is reported.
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
