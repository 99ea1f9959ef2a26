#pragma once
#include "engine/base/Vector2.h"

// Per-finger press queries for game code, over the engine's input: went down this frame, is held,
// went up this frame. Finger 0 is also the primary mouse button.
class ZDInput {
public:
    static bool GetMouseButtonDown(int fingerIndex);
    static bool GetMouseButton(int fingerIndex);
    static bool GetMouseButtonUp(int fingerIndex);
};

/// The pointer position divided by the screen width on both axes.
class InputExtension {
public:
    static eng::Vector2 unescaledMousePosition();
};
