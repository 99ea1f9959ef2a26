/*
 * Registers the shared task host with the engine's type registry.
 */
#include "game/presentation/FrameTaskHelper.h"

#include "engine/content/TypeRegistry.h"

ZD_REGISTER_TYPE(FrameTaskHelper);
