#pragma once
// The arithmetic of rect transforms, apart from any object: where a child rectangle lies in its
// parent's rectangle given anchors, pivot, size delta and anchored position.
#include "engine/base/Rect.h"
#include "engine/base/Vector2.h"

namespace eng::RectMath {

/// Size of the child: the anchored part of the parent's size plus the size delta.
inline Vector2 Size(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta) {
    return {parent.width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
            parent.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}
/// The child's rectangle in its own space, whose origin is the pivot.
inline Rect LocalRect(Vector2 size, Vector2 pivot) {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}
/// The point of the parent's rectangle that the anchored position is measured from.
inline Vector2 AnchorReference(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot) {
    return {parent.x + parent.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x),
            parent.y + parent.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y)};
}
/// The pivot's position in the parent's space.
inline Vector2 LocalPosition(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                             Vector2 anchoredPosition) {
    return AnchorReference(parent, anchorMin, anchorMax, pivot) + anchoredPosition;
}
/// The child's rectangle in the parent's space.
inline Rect RectInParent(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                         Vector2 sizeDelta, Vector2 anchoredPosition) {
    Vector2 size = Size(parent, anchorMin, anchorMax, sizeDelta);
    Vector2 p = LocalPosition(parent, anchorMin, anchorMax, pivot, anchoredPosition);
    return {p.x - pivot.x * size.x, p.y - pivot.y * size.y, size.x, size.y};
}
/// Corner offsets from the anchors: lower-left and upper-right.
inline Vector2 OffsetMin(Vector2 anchoredPosition, Vector2 sizeDelta, Vector2 pivot) {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}
inline Vector2 OffsetMax(Vector2 anchoredPosition, Vector2 sizeDelta, Vector2 pivot) {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x),
            anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

}  // namespace eng::RectMath
