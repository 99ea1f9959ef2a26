#pragma once
#include "game/player/Controllables.h"
#include "game/player/PointerControl.h"

namespace ZDGameplay {

/// Hands its controllable the finger's movement since the previous frame.
class DragControl : public PointerControl<IDragControllable, true> {};

}  // namespace ZDGameplay
