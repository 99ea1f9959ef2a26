#pragma once
// Synthetic input for tests and the autoplay bot. Immediate calls take effect at the next poll;
// the ...At forms take effect in the poll of the given frame (Time::FrameCount()), or the next one
// if that frame has passed. Finger ids are touch fingers; the mouse has its own calls.
#include <cstdint>
#include <string>

#include "engine/base/Vector2.h"
#include "engine/input/KeyCode.h"

namespace eng {

class InputInjector {
public:
    static void Press(int fingerId, Vector2 position);
    static void Move(int fingerId, Vector2 position);
    static void Release(int fingerId, Vector2 position);
    static void PressAt(int64_t frame, int fingerId, Vector2 position);
    static void MoveAt(int64_t frame, int fingerId, Vector2 position);
    static void ReleaseAt(int64_t frame, int fingerId, Vector2 position);
    /// Press at `from` in `startFrame`, move in a straight line over `frames` frames, release at
    /// `to` one frame later.
    static void Drag(int fingerId, Vector2 from, Vector2 to, int64_t startFrame, int frames);

    static void MouseDown(int button, Vector2 position);
    static void MouseMove(Vector2 position);
    static void MouseUp(int button, Vector2 position);
    static void Scroll(Vector2 delta);
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    static void Type(const std::string& text);

    /// Events scheduled for later frames and not yet queued.
    static size_t PendingCount();
    static void Clear();

    // -- the input system: queues what is due by `frame`
    static void Deliver(int64_t frame);
};

}  // namespace eng
