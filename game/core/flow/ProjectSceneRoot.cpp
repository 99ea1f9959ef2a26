/*
 * Registers the marker component by type, with no methods attached.
 */
#include "game/core/flow/ProjectSceneRoot.h"

#include "engine/content/TypeRegistry.h"

ZD_REGISTER_TYPE(ProjectSceneRoot);
