/*
 * Registers the difficulty label type with the engine's type registry.
 */
#include "game/core/levels/StageDifficultyData.h"

#include "engine/content/TypeRegistry.h"

ZD_REGISTER_TYPE(ZDGameplay::StageDifficultyData);
