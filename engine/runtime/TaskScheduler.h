#pragma once
// Moved: include "engine/object/TaskScheduler.h". This path stays while code written against it is merged.
#include "engine/object/TaskScheduler.h"
