/*
 * Registers the type, which does no work of its own.
 */
#include "game/core/levels/ScenarioManager.h"

#include "engine/content/TypeRegistry.h"

ZD_REGISTER_TYPE(ZDGameplayDeprecated::ScenarioManager);
