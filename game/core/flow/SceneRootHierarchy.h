#pragma once
#include "engine/object/Component.h"

/// Marks the root object of a scene's hierarchy (for tools; no behaviour).
class SceneRootHierarchy : public eng::Component {};
