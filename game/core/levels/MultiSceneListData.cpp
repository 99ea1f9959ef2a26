/*
 * Registers the multi scene list type, whose fields are reflected in the header.
 */
#include "game/core/levels/MultiSceneListData.h"

#include "engine/content/TypeRegistry.h"

ZD_REGISTER_TYPE(ZDGameplay::MultiSceneListData);
