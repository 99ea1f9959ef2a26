#pragma once
#include "game/core/screens/Screen.h"

/// The level list screen: each town card is a button bound to SelectLevel with its level.
class LevelSelectScreen : public ZDUserInterface::Screen {
public:
    /// Plays `level` (0-based) from its first stage: the saved progress moves there and the flow
    /// restarts on it behind a fade, with this screen (and any under it) gone.
    void SelectLevel(int level);
};
