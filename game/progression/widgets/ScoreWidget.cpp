/*
 * Writes the run score and the records in one of three modes set by m_where. In GAME mode score
 * events keep the number current, while a placement change rewrites everything in each mode. In
 * GAMEOVER mode Refresh does more than draw: it compares the run with the records, sets the tags,
 * plays the record sound and calls UpdateScores. Calling it there therefore has effects beyond the
 * texts.
 */
#include "game/progression/widgets/ScoreWidget.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/Zandro.h"
#include "game/presentation/audio/AudioSoundList.h"
#include "game/progression/ScoreManager.h"

namespace ZDGameplay {

void ScoreWidget::Start() {
    if (m_where == TYPE::GAME) ScoreManager::ScoreChanged += eng::Bind(this, &ScoreWidget::OnScoreChanged);
    ScoreManager::PlacementChanged += eng::Bind(this, &ScoreWidget::Refresh);
    m_subscribed = true;
    Refresh();
    m_started = true;
}

void ScoreWidget::OnEnable() {
    // An OnEnable that comes before Start does nothing, since Start refreshes by itself. Without
    // the flag the first showing would run the game-over steps twice.
    if (m_started) Refresh();
}

void ScoreWidget::OnDestroy() {
    if (!m_subscribed) return;
    ScoreManager::ScoreChanged -= eng::Bind(this, &ScoreWidget::OnScoreChanged);
    ScoreManager::PlacementChanged -= eng::Bind(this, &ScoreWidget::Refresh);
    m_subscribed = false;
}

void ScoreWidget::Write(eng::Text* text, int value) const {
    if (text) text->SetText(std::to_string(value) + m_suffix);
}

void ScoreWidget::OnScoreChanged(int score) {
    // Only the running score follows the event; the two bests wait for the next Refresh.
    Write(m_score.Get(), score);
}

void ScoreWidget::Refresh() {
    ScoreManager* manager = ScoreManager::Instance();
    if (!manager) return;
    if (m_where != TYPE::GAMEOVER) {
        // The run score is counted from 0 by the score events.
        Write(m_score.Get(), m_where == TYPE::GAME ? manager->Score() : 0);
        Write(m_bestScore.Get(), manager->BestScore());
        Write(m_sessionBestScore.Get(), manager->BestSessionScore());
        return;
    }
    // The three figures are copied before UpdateScores runs, because the comparisons need the
    // records as they stood before this run.
    const int s = manager->Score();
    const int b = manager->BestScore();
    const int d = manager->BestSessionScore();
    // Strictly greater, so equalling the best is not a record. A score of 120 against a best of
    // 100 is one.
    const bool newBest = b < s;
    if (eng::GameObject* tag = m_bestTag.Get()) {
        tag->SetActive(newBest);
        if (newBest) {
            ZDCore::IAudioService* audio = ZDCore::Umbrella::Audio();
            if (ZDAudio::AudioSoundList* sounds = audio ? audio->GetSoundList() : nullptr)
                Zandro::PlaySFX(sounds->NewRecord, 0.0f, true, false, nullptr, 2, 1.0f);
        }
    }
    // The daily tag gives way to the all-time one: score 105, best 200 and session best 90 shows
    // it, but with a best of 100 only m_bestTag is shown.
    if (eng::GameObject* tag = m_dailyBestTag.Get()) tag->SetActive(!newBest && d < s);
    for (auto& o : m_toDisableOnBest)
        if (eng::GameObject* go = o.Get()) go->SetActive(!newBest);
    for (auto& o : m_toDisableOnSessionBest)
        if (eng::GameObject* go = o.Get()) go->SetActive(d >= s);
    if (m_useUpdatedRecords) manager->UpdateScores();
    Write(m_score.Get(), s);
    Write(m_bestScore.Get(), b);
    Write(m_sessionBestScore.Get(), d);
    if (!m_useUpdatedRecords) manager->UpdateScores();
}

void ScoreWidget::Reflect(eng::FieldVisitor& v) {
    v.Field("m_where", m_where);
    v.Field("m_score", m_score);
    v.Field("m_bestScore", m_bestScore);
    v.Field("m_sessionBestScore", m_sessionBestScore);
    v.Field("m_suffix", m_suffix);
    v.Field("m_useUpdatedRecords", m_useUpdatedRecords);
    v.Field("m_bestTag", m_bestTag);
    v.Field("m_dailyBestTag", m_dailyBestTag);
    v.Field("m_toDisableOnBest", m_toDisableOnBest);
    v.Field("m_toDisableOnSessionBest", m_toDisableOnSessionBest);
    v.Field("m_tallyScore", m_tallyScore);
    v.Field("m_tallyBests", m_tallyBests);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::ScoreWidget);
