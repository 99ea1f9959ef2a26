#pragma once
// Raw input events, as the platform layer (SDL now, the browser later) delivers them to Input.
#include <cstdint>
#include <string>

#include "engine/base/Vector2.h"

namespace eng {

/// Real events only: the platform layer drops the mouse events it synthesises from touches and the
/// touches it synthesises from the mouse (Input derives each from the other itself).
enum class InputEventKind {
    PointerDown,
    PointerMove,
    PointerUp,
    TouchDown,
    TouchMove,
    TouchUp,
    Wheel,
    KeyDown,
    KeyUp,
    Text,
    TouchCancel,  ///< the system took the finger away (a call, a gesture of the OS)
};

struct InputEvent {
    InputEventKind kind = InputEventKind::PointerMove;
    int id = 0;        ///< mouse button (0 left, 1 right, 2 middle) or finger id
    Vector2 position;  ///< screen pixels, origin bottom-left, y up
    Vector2 wheel;     ///< wheel movement for Wheel
    int key = 0;       ///< engine key code (KeyCode.h) for KeyDown/KeyUp
    std::string text;  ///< UTF-8 text for Text
};

}  // namespace eng
