#pragma once
// What a pointer event handler is told. Transient: valid during the call.
#include "engine/base/Vector2.h"

namespace eng {

class GameObject;
class Graphic;

/// The top-most UI graphic under a screen point.
struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    int sortingOrder = 0;
    int depth = 0;  ///< draw order within its canvas; larger is on top
    Vector2 screenPosition;
    bool IsValid() const { return gameObject != nullptr; }
};

struct PointerEventData {
    /// -1 the mouse (left button), 0 and up touches.
    int pointerId = -1;
    Vector2 position;  ///< screen pixels, origin bottom-left
    Vector2 delta;     ///< movement since the last frame
    Vector2 pressPosition;
    Vector2 scrollDelta;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    GameObject* pointerEnter = nullptr;
    GameObject* pointerPress = nullptr;     ///< the object that took the press (down or click handler)
    GameObject* rawPointerPress = nullptr;  ///< the object under the press
    GameObject* pointerDrag = nullptr;      ///< the object that takes the drag
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;
    /// Set by a handler to stop the event going further (drags).
    bool used = false;
    void Use() { used = true; }
};

}  // namespace eng
