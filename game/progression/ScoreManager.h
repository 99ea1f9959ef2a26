#pragma once
// The score of the run in progress, the best score ever and the best of this session, kept per
// placement (a score table's name). Bests are stored in the preference store under
// "bestScore" + placement; session bests live in memory until the application ends.
#include <map>
#include <string>

#include "engine/base/Event.h"
#include "game/core/SceneSingleton.h"

namespace ZDGameplay {

class ScoreManager : public ZDCore::Utils::SceneSingleton<ScoreManager> {
public:
    static constexpr const char* DEFAULT = "Detaulf";  // the stored key's spelling, kept for old saves
    static constexpr const char* BEST_SCORE = "bestScore";

    static inline eng::Event<int> ScoreChanged;
    static inline eng::Event<> PlacementChanged;

    int Score() const { return m_score; }
    int BestScore() const { return m_bestScore; }
    int BestSessionScore() const { return m_bestSessionScore; }
    const std::string& Placement() const { return m_scorePlacement; }

    void Init() override;
    /// Takes a different placement (ordinal comparison), reloads its values and raises PlacementChanged.
    void ChangePlacement(const std::string& newPlacement);
    /// Adds to the run score and raises ScoreChanged, even for 0.
    void AddScore(int addScore);
    /// Sets the run score; ScoreChanged only when it changes.
    void SetScore(int newScore);
    /// The end of a run: keeps a new best (stored at once) and a new session best, then the run score
    /// goes back to 0. Raises nothing.
    void UpdateScores();
    /// The best of `placement`; the current best for an empty placement or the current one.
    int GetBestScore(const std::string& placement = "") const;

    /// Tests only: forget the session bests, as a new application would.
    static void ResetSessionForTests();

private:
    void LoadPlacement();

    int m_score = 0;
    int m_bestScore = 0;
    int m_bestSessionScore = 0;
    std::string m_scorePlacement = DEFAULT;
    static inline std::map<std::string, int> m_sessionScoreSave;
};

}  // namespace ZDGameplay
