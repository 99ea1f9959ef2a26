#pragma once
#include "game/core/screens/Screen.h"

/// Shown when the last stage of a level is complete; its button plays on.
class LevelCompleteScreen : public ZDUserInterface::Screen {
public:
    /// Restarts the flow on the next stage.
    void ResetGame();
};
