/*
 * Tracks one run score against the stored best and the session best of the current placement.
 * Changing placement reloads all three; UpdateScores closes a run.
 */
#include "game/progression/ScoreManager.h"

#include "engine/content/TypeRegistry.h"
#include "engine/prefs/PreferenceStore.h"

namespace ZDGameplay {

void ScoreManager::Init() {
    LoadPlacement();
}

void ScoreManager::LoadPlacement() {
    // The run score is dropped without ScoreChanged; ChangePlacement raises only PlacementChanged
    // after this.
    m_score = 0;
    // The session map is shared by the class, so session bests survive a new manager instance.
    auto it = m_sessionScoreSave.find(m_scorePlacement);
    m_bestSessionScore = it == m_sessionScoreSave.end() ? 0 : it->second;
    m_bestScore = eng::PreferenceStore::GetInt(BEST_SCORE + m_scorePlacement, 0);
}

void ScoreManager::ChangePlacement(const std::string& newPlacement) {
    if (newPlacement == m_scorePlacement) return;
    m_scorePlacement = newPlacement;
    LoadPlacement();
    PlacementChanged.Send();
}

void ScoreManager::AddScore(int addScore) {
    m_score += addScore;
    ScoreChanged.Send(m_score);
}

void ScoreManager::SetScore(int newScore) {
    if (newScore == m_score) return;
    m_score = newScore;
    ScoreChanged.Send(m_score);
}

void ScoreManager::UpdateScores() {
    // Only a strictly higher score replaces a best, so a tie writes nothing.
    if (m_score > m_bestScore) {
        m_bestScore = m_score;
        eng::PreferenceStore::SetInt(BEST_SCORE + m_scorePlacement, m_bestScore);
    }
    if (m_score > m_bestSessionScore) {
        m_bestSessionScore = m_score;
        m_sessionScoreSave[m_scorePlacement] = m_score;
    }
    m_score = 0;
}

int ScoreManager::GetBestScore(const std::string& placement) const {
    // The current best is already in memory; other placements are read from the store, with 0 for
    // one never saved.
    if (placement.empty() || placement == m_scorePlacement) return m_bestScore;
    return eng::PreferenceStore::GetInt(BEST_SCORE + placement, 0);
}

void ScoreManager::ResetSessionForTests() {
    m_sessionScoreSave.clear();
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::ScoreManager);
