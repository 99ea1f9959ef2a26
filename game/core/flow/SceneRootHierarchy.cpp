/*
 * Registers this scene marker by type, again without methods.
 */
#include "game/core/flow/SceneRootHierarchy.h"

#include "engine/content/TypeRegistry.h"

ZD_REGISTER_TYPE(SceneRootHierarchy);
