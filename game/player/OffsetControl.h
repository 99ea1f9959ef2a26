#pragma once
#include "game/player/Controllables.h"
#include "game/player/PointerControl.h"

namespace ZDGameplay {

/// Hands its controllable the finger's whole movement since the press.
class OffsetControl : public PointerControl<IOffsetControllable, false> {};

}  // namespace ZDGameplay
