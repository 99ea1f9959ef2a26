#pragma once
#include "engine/object/Component.h"

/// Marks the root object of the project's scene hierarchy (for tools; no behaviour).
class ProjectSceneRoot : public eng::Component {};
