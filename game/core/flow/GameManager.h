#pragma once
// The game flow: the root canvas and the first screen, the stage loads, and the moves between
// start, play, game over, stage complete and restart. Level content ends a stage or the game by
// calling StageComplete or GameOver.
#include <cstdint>

#include "engine/object/FrameTask.h"
#include "engine/object/Ref.h"
#include "game/core/SceneSingleton.h"
#include "game/economy/ResourcesManager.h"

namespace eng {
class Canvas;
}

class GameManager : public ZDCore::Utils::SceneSingleton<GameManager> {
public:
    static constexpr const char* PLAYER_CASH = ZDGameplay::ResourcesManager::PLAYER_CASH;

    /// Sets the root canvas (screens and pop-ups) and pushes the start screen.
    void Init() override;
    /// The first frame: loads the current stage, asks for the advertising-identifier prompt when
    /// due, registers PLAYER_CASH.
    void Start() override;
    /// Play is no longer held for a stage load of this flow.
    void OnDestroy() override;

    /// Play: the game screen and the stage's start. The creature's stick waits for the level to be
    /// generated (FlowRequests::s_playHeld while a stage loads and is cut).
    void StartGame();
    void GameOver();
    /// Ends the stage. After a level's last stage the cash left over goes to the bank as coins
    /// (LevelCoins), so that the next town starts at 0 and is paid for with its own rubble.
    void StageComplete();
    /// The coins the last completed level moved to the bank (0 before the first).
    int64_t LevelCoins() const { return m_levelCoins; }
    /// Whether the next start screen waits with its menu (play, upgrades) instead of starting play:
    /// at launch once a town has been completed, and after each completed town. A first launch and
    /// a retry go straight into play.
    bool MenuDue() const { return m_menuDue; }
    /// Unloads the stage and shows the start screen, which starts play again while the current
    /// stage loads.
    void Restart();
    /// The stage's scenes exist: once the walls within COVER_CUT_RADIUS of the creature are cut
    /// (under the splash or the stage fade), the level is generated (LevelGeneratedEvent).
    void OnStageLoaded();
    /// Metres round the creature cut before play (0: the whole town), and the longest wait for it.
    static constexpr float COVER_CUT_RADIUS = 30.0f;
    static constexpr float COVER_WAIT_SECONDS = 5.0f;
    void OnStageUnloaded();

    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::Canvas> m_canvas;

private:
    eng::FrameTask RevealWhenCut();
    void LevelGenerated();
    void SetStageLoading(bool loading);
    bool m_stageLoading = false;  ///< from a stage load's start until its level is generated
    int64_t m_levelCoins = 0;
    bool m_menuDue = false;
};
