/*
 * Registers the scene list type with the engine's type registry.
 */
#include "game/core/levels/SimpleSceneListData.h"

#include "engine/content/TypeRegistry.h"

ZD_REGISTER_TYPE(ZDGameplay::SimpleSceneListData);
