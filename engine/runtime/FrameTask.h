#pragma once
// Moved: include "engine/object/FrameTask.h". This path stays while code written against it is merged.
#include "engine/object/FrameTask.h"
