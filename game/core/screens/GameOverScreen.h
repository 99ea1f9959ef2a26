#pragma once
#include "game/core/screens/Screen.h"

/// Shown when the level content ends the game; its button plays the same stage again.
class GameOverScreen : public ZDUserInterface::Screen {
public:
    /// Back to the start screen without reloading the stage.
    void ResetGame();
};
