#pragma once
// This frame's mouse, touch, wheel and keyboard state. The platform layer queues raw events at any
// time; the input system applies them at the start of each frame (PollInput), so everything read
// here holds for the whole frame. A press lasts at least one frame: a release (or a new press)
// that arrives in the same frame as the change before it is applied in the next frame.
//
// Mouse and touch stand in for each other: with no finger on the screen, a held left mouse button
// is finger 0; with fingers, the first of them drives the left button and the pointer position.
// Screen size and DPI: engine/base/Screen.h.
#include <string>
#include <vector>

#include "engine/base/Vector2.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace eng {

class Input {
public:
    /// Mouse buttons: 0 left (or the first finger), 1 right, 2 middle.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    /// The pointer: the mouse, or the first finger while fingers touch. Screen pixels, y up.
    static Vector2 MousePosition();
    /// Wheel movement in this frame (y > 0: away from the user).
    static Vector2 MouseScrollDelta();

    /// Fingers on the screen in this frame, in the order they touched (those lifted in this
    /// frame included, with phase Ended or Canceled).
    static int TouchCount();
    /// The i-th touch of this frame; a default touch for a bad index. Transient.
    static Touch GetTouch(int index);
    /// Per finger id: touched down in this frame, on the screen, lifted in this frame.
    static bool GetFingerDown(int fingerId);
    static bool GetFinger(int fingerId);
    static bool GetFingerUp(int fingerId);

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKey();
    static bool AnyKeyDown();
    /// UTF-8 text typed in this frame.
    static const std::string& InputString();
    /// Whether the platform shows the mouse cursor over the game (on by default; touch screens have
    /// none to show). The platform applies it when it next pumps its events.
    static void SetCursorVisible(bool visible);
    static bool CursorVisible();

    /// Queues a raw event for the next poll (the platform layer, the injector).
    static void QueueEvent(const InputEvent& event);
    /// Queues releases for everything held (focus lost: nothing stays stuck down).
    static void ReleaseAll();

    // -- the input system
    /// Applies the queued events: this frame's state from now on.
    static void Poll();
    /// Forgets all state and queued events (a new engine).
    static void Reset();
};

}  // namespace eng
