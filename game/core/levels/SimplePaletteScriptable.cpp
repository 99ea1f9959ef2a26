/*
 * Registers the palette asset type with the engine's type registry.
 */
#include "game/core/levels/SimplePaletteScriptable.h"

#include "engine/content/TypeRegistry.h"

ZD_REGISTER_TYPE(ZDGameplay::SimplePaletteScriptable);
