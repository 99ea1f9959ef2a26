/*
 * Converts between screen points and a rectangle's local space, taking world x and y as screen x
 * and y. The containment test builds on the screen-to-local conversion, so it also works for
 * rotated and scaled rectangles.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/object/Transform.h"
#include "engine/ui/RectTransform.h"

namespace eng {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              Vector2& localPoint) {
    if (!rect) return false;
    const Matrix4x4& m = rect->GetTransform()->LocalToWorldMatrix();
    // Intersect the view ray (along +z through the screen point) with the rectangle's plane.
    Vector3 origin = m.GetPosition();
    Vector3 normal = m.MultiplyVector(Vector3(0, 0, 1));
    if (std::fabs(normal.z) < 1e-6f) return false;
    // This is the plane equation solved for z. For a rectangle facing the screen normal.x and
    // normal.y are 0, and z is simply origin.z.
    float z =
        origin.z - ((screenPoint.x - origin.x) * normal.x + (screenPoint.y - origin.y) * normal.y) / normal.z;
    Vector3 local = m.Inverse().MultiplyPoint3x4(Vector3(screenPoint.x, screenPoint.y, z));
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint) {
    Vector2 local;
    // No local point exists for a null or edge-on rectangle, so it contains nothing.
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, local)) return false;
    Rect r = rect->GetRect();
    // Borders are inclusive: a point on an edge shared by two rectangles is in both.
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

Vector2 RectTransformUtility::LocalPointToScreenPoint(const RectTransform* rect, Vector2 localPoint) {
    Vector3 p = rect->GetTransform()->TransformPoint(Vector3(localPoint.x, localPoint.y, 0));
    return {p.x, p.y};
}

}  // namespace eng
