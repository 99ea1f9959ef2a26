#pragma once
// Shows the score manager's run score, best and session best on a start, game or game-over screen;
// the game-over kind also marks a new best or session best and ends the run (UpdateScores).
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "engine/ui/Text.h"

namespace ZDGameplay {

class ScoreWidget : public eng::Behaviour {
public:
    enum class TYPE { START = 0, GAME = 1, GAMEOVER = 2 };

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    /// Writes the texts (and, for GAMEOVER, the tags and the run's end).
    void Refresh();

    TYPE m_where = TYPE::GAME;
    eng::Ref<eng::Text> m_score;
    eng::Ref<eng::Text> m_bestScore;
    eng::Ref<eng::Text> m_sessionBestScore;
    std::string m_suffix;
    bool m_useUpdatedRecords = false;
    eng::Ref<eng::GameObject> m_bestTag;
    eng::Ref<eng::GameObject> m_dailyBestTag;
    std::vector<eng::Ref<eng::GameObject>> m_toDisableOnBest;
    std::vector<eng::Ref<eng::GameObject>> m_toDisableOnSessionBest;
    bool m_tallyScore = true;  ///< kept for content; no effect
    bool m_tallyBests = true;  ///< kept for content; no effect

private:
    void OnScoreChanged(int score);
    void Write(eng::Text* text, int value) const;
    bool m_started = false;
    bool m_subscribed = false;
};

}  // namespace ZDGameplay
ZD_ENUM(ZDGameplay::ScoreWidget::TYPE, START, GAME, GAMEOVER)
