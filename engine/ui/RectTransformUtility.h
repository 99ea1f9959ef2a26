#pragma once
// Screen points and UI rectangles. Under an overlay canvas world space is screen pixels (origin
// bottom-left, y up), so no camera is involved.
#include "engine/base/Vector2.h"

namespace eng {

class RectTransform;

class RectTransformUtility {
public:
    /// The screen point in the rectangle's local space (pivot at the origin); false when the
    /// rectangle's plane is edge-on to the screen.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint);
    /// The world (screen) position of a local point of the rectangle.
    static Vector2 LocalPointToScreenPoint(const RectTransform* rect, Vector2 localPoint);
};

}  // namespace eng
