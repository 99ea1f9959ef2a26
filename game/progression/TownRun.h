#pragma once
// What a town run earns the player: its score (pieces swallowed, buildings brought down and a time
// bonus at the end), experience for swallowing, vomiting, destruction and completion, and the
// reward bar's share. One placement per town ("town1", "town2", ...); the town's best is stored
// when it is completed, together with the experience, before the level's save.
#include <cstdint>
#include <string>

#include "game/core/SceneSingleton.h"

class TownRun : public ZDCore::Utils::SceneSingleton<TownRun> {
public:
    static constexpr int SCORE_PER_PIECE = 10;
    static constexpr int SCORE_PER_BUILDING = 250;
    /// The time bonus: TIME_BONUS_PER_SECOND for each second under PAR_SECONDS.
    static constexpr int PAR_SECONDS = 600;
    static constexpr int TIME_BONUS_PER_SECOND = 5;
    static constexpr int XP_PER_PIECE = 1;
    static constexpr int XP_PER_VOMIT = 3;
    static constexpr int XP_PER_BUILDING = 15;
    static constexpr int XP_PER_TOWN = 60;

    /// The last completed town, for its card.
    struct Result {
        bool valid = false;
        int level = 0;        ///< the level index completed
        int score = 0;
        int timeBonus = 0;
        int bestBefore = 0;   ///< the town's best before this run
        int sessionBestBefore = 0;
        int best = 0;         ///< after this run
        int sessionBest = 0;
        bool newBest = false;
        int xpGained = 0;     ///< in the whole run
        int playerLevelBefore = 0;
        int playerLevel = 0;
    };

    static std::string PlacementOf(int level) { return "town" + std::to_string(level + 1); }
    /// The time bonus of a town completed after `seconds`.
    static int TimeBonus(double seconds);

    void Init() override;
    void OnDestroy() override;
    void Update() override;

    double Seconds() const { return m_seconds; }
    bool Running() const { return m_running; }
    /// The clock runs: a run in progress, its town loaded, the wardrobe closed.
    bool Counting() const { return m_running && m_townLoaded && !m_paused; }
    const Result& LastResult() const { return m_last; }

private:
    void OnGameStarted();
    void OnPiece();
    void OnVomit();
    void OnBuilding();
    void OnLevelEnding();
    void GiveXP(int xp);
    void OnWardrobe(bool shown) { m_paused = shown; }
    void OnTownLoaded() { m_townLoaded = true; }
    bool m_paused = false;
    bool m_townLoaded = false;  ///< the clock waits for the town behind the splash

    double m_seconds = 0.0;
    bool m_running = false;
    int m_level = 0;
    int m_runXP = 0;
    int m_levelAtStart = 0;
    Result m_last;
};
