#pragma once
// The game flow: the root canvas and the first screen, the stage loads, and the moves between
// start, play, game over, stage complete and restart. Level content ends a stage or the game by
// calling StageComplete or GameOver.
#include "engine/object/Ref.h"
#include "game/core/SceneSingleton.h"

namespace eng {
class Canvas;
}

class GameManager : public ZDCore::Utils::SceneSingleton<GameManager> {
public:
    static constexpr const char* PLAYER_CASH = "PLAYER_CASH";

    /// Sets the root canvas (screens and pop-ups) and pushes the start screen.
    void Init() override;
    /// The first frame: loads the current stage, asks for the advertising-identifier prompt when
    /// due, registers PLAYER_CASH.
    void Start() override;

    void StartGame();
    void GameOver();
    void StageComplete();
    /// Unloads the stage and shows the start screen, which starts play again while the current
    /// stage loads.
    void Restart();
    /// The stage's scenes exist: the level is generated (LevelGeneratedEvent).
    void OnStageLoaded();
    void OnStageUnloaded();

    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::Canvas> m_canvas;
};
