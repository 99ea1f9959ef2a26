#pragma once
#include "engine/base/Vector2.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen in this frame.
struct Touch {
    int fingerId = 0;
    Vector2 position;       ///< screen pixels, origin bottom-left, y up
    Vector2 deltaPosition;  ///< movement since the last frame (zero in the frame it began)
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace eng
