#pragma once
#include "game/core/screens/Screen.h"

/// Shown when a stage of the level is complete; its button plays on.
class StageCompleteScreen : public ZDUserInterface::Screen {
public:
    /// Restarts the flow on the next stage.
    void ResetGame();
};
