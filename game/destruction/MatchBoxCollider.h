#pragma once
// A marker that destruction content puts on match-box colliders; no data and no behaviour.
#include "engine/object/Component.h"

namespace ZDGameplay {
class MatchBoxCollider : public eng::Component {};
}  // namespace ZDGameplay
