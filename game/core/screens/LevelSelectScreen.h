#pragma once
#include "game/core/screens/Screen.h"

/// The level list screen; its content does the choosing.
class LevelSelectScreen : public ZDUserInterface::Screen {};
