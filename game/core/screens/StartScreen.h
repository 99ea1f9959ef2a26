#pragma once
#include "game/core/screens/Screen.h"

/// The first screen: starts the game on its first frame, so it shows for a single frame.
class StartScreen : public ZDUserInterface::Screen {
public:
    void Start() override;
};
