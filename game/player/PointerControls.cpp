/*
 * Registers the two concrete pointer controls with the type registry.
 */
#include "engine/content/TypeRegistry.h"
#include "game/player/DragControl.h"
#include "game/player/OffsetControl.h"

ZD_REGISTER_TYPE(ZDGameplay::DragControl);
ZD_REGISTER_TYPE(ZDGameplay::OffsetControl);
