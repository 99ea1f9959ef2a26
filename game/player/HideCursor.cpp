/*
 * Hides the cursor again on each update, undoing whatever showed it in between.
 */
#include "game/player/HideCursor.h"

#include "engine/content/TypeRegistry.h"
#include "engine/input/Input.h"

namespace ZDGameplay {

void HideCursor::Update() { eng::Input::SetCursorVisible(false); }

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::HideCursor);
