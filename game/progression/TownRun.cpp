/*
 * Follows a town from start to completion through gameplay events, turning pieces, buildings,
 * vomiting and completion into score and XP. OnGameStarted resets the run's counters, the event
 * handlers add to them while the run is active, and OnLevelEnding closes the run and fills the
 * result. The clock advances in Update only while Counting holds.
 */
#include "game/progression/TownRun.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/content/TypeRegistry.h"
#include "game/core/GameplayEvents.h"
#include "game/core/Zandro.h"
#include "game/core/levels/LevelManager.h"
#include "game/destruction/Building.h"
#include "game/progression/Experience.h"
#include "game/progression/ScoreManager.h"
#include "game/progression/customisation/ObjectCustomisationData.h"

using ZDGameplay::ExperienceManager;
using ZDGameplay::ScoreManager;

int TownRun::TimeBonus(double seconds) {
    // Whole seconds under par count: 412.7 seconds leaves 187.3, cut to 187, for a bonus of 935.
    // Negative time counts as 0, so the bonus never passes 3000.
    const double under = static_cast<double>(PAR_SECONDS) - std::max(0.0, seconds);
    return under <= 0.0 ? 0 : static_cast<int>(under) * TIME_BONUS_PER_SECOND;
}

void TownRun::Init() {
    GameplayEvents::GameStarted += eng::Bind(this, &TownRun::OnGameStarted);
    GameplayEvents::BlockCollectedEvent += eng::Bind(this, &TownRun::OnPiece);
    GameplayEvents::LevelGeneratedEvent += eng::Bind(this, &TownRun::OnTownLoaded);
    GameplayEvents::BeginVomitingEvent += eng::Bind(this, &TownRun::OnVomit);
    Building::BuildingDestroyed += eng::Bind(this, &TownRun::OnBuilding);
    GameplayEvents::LevelEndingEvent += eng::Bind(this, &TownRun::OnLevelEnding);
    ZDGameplay::ObjectCustomisationEvents::ObjectCustomisationScreenShown += eng::Bind(this, &TownRun::OnWardrobe);
    ScoreManager::Instance();
    ExperienceManager::Instance();
}

// Mirrors Init binding for binding; one left out would let its event call a destroyed object, and
// a binding added there needs its removal here.
void TownRun::OnDestroy() {
    GameplayEvents::GameStarted -= eng::Bind(this, &TownRun::OnGameStarted);
    GameplayEvents::BlockCollectedEvent -= eng::Bind(this, &TownRun::OnPiece);
    GameplayEvents::LevelGeneratedEvent -= eng::Bind(this, &TownRun::OnTownLoaded);
    GameplayEvents::BeginVomitingEvent -= eng::Bind(this, &TownRun::OnVomit);
    Building::BuildingDestroyed -= eng::Bind(this, &TownRun::OnBuilding);
    GameplayEvents::LevelEndingEvent -= eng::Bind(this, &TownRun::OnLevelEnding);
    ZDGameplay::ObjectCustomisationEvents::ObjectCustomisationScreenShown -= eng::Bind(this, &TownRun::OnWardrobe);
}

void TownRun::Update() {
    if (Counting()) m_seconds += eng::Time::DeltaTime();
}

void TownRun::OnGameStarted() {
    m_level = LevelManager::Exist() ? LevelManager::CurrentLevel() : 0;
    ScoreManager* score = ScoreManager::Instance();
    score->ChangePlacement(PlacementOf(m_level));
    // Needed even after ChangePlacement, which returns early when the same town is played again
    // and would leave an unfinished run's score in place.
    score->SetScore(0);
    m_seconds = 0.0;
    m_running = true;
    // The clock stays still until the next town-loaded event, so that event has to arrive after
    // this one.
    m_townLoaded = false;
    m_runXP = 0;
    m_levelAtStart = ExperienceManager::Instance()->Level();
}

void TownRun::GiveXP(int xp) {
    // Counted here as well as in the manager, so the result can show the XP of this run alone.
    m_runXP += xp;
    ExperienceManager::Instance()->GiveXP(xp);
}

void TownRun::OnPiece() {
    if (!m_running) return;
    ScoreManager::Instance()->AddScore(SCORE_PER_PIECE);
    GiveXP(XP_PER_PIECE);
}

void TownRun::OnVomit() {
    if (m_running) GiveXP(XP_PER_VOMIT);
}

void TownRun::OnBuilding() {
    if (!m_running) return;
    ScoreManager::Instance()->AddScore(SCORE_PER_BUILDING);
    GiveXP(XP_PER_BUILDING);
}

void TownRun::OnLevelEnding() {
    if (!m_running) return;
    // Cleared first, so a second ending event does not pay the bonus and the town's XP again.
    m_running = false;
    ScoreManager* score = ScoreManager::Instance();
    Result r;
    r.valid = true;
    r.level = m_level;
    r.timeBonus = TimeBonus(m_seconds);
    // The bonus goes in before the score is read, so it counts towards the best: 4000 plus 935
    // beats a best of 4500.
    score->AddScore(r.timeBonus);
    r.score = score->Score();
    r.bestBefore = score->BestScore();
    r.sessionBestBefore = score->BestSessionScore();
    r.newBest = r.score > r.bestBefore;
    // Overwrites the bests and zeroes the run score, so the score and earlier bests are copied
    // above it, and the bests after the run below it.
    score->UpdateScores();
    r.best = score->BestScore();
    r.sessionBest = score->BestSessionScore();
    // Given before the XP total and player level are copied, so the result includes the
    // completion's 60 XP and any level it brings.
    GiveXP(XP_PER_TOWN);
    r.xpGained = m_runXP;
    r.playerLevelBefore = m_levelAtStart;
    r.playerLevel = ExperienceManager::Instance()->Level();
    m_last = r;
    // The level's own save follows at once and writes the best and the XP with it.
}

ZD_REGISTER_TYPE(TownRun);
