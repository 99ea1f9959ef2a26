#pragma once
// Moved: include "engine/base/Time.h". This path stays while code written against it is merged.
#include "engine/base/Time.h"
