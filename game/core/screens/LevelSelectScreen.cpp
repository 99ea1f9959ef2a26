#include "game/core/screens/LevelSelectScreen.h"

#include "engine/content/TypeRegistry.h"

ZD_REGISTER_TYPE(LevelSelectScreen).Base<ZDUserInterface::Screen>();
