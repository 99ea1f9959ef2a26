/*
 * Registers the marker component with the engine's type registry.
 */
#include "game/destruction/MatchBoxCollider.h"

#include "engine/content/TypeRegistry.h"

ZD_REGISTER_TYPE(ZDGameplay::MatchBoxCollider);
