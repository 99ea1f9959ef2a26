/*
 * Gives a mask object its rect transform and derives the clip rectangle from that transform's
 * world corners.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void RectMask2D::Awake() {
    if (!GetComponent<RectTransform>()) GetGameObject()->AddComponent<RectTransform>();
}

Rect RectMask2D::ScreenClipRect() const {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return {};
    Vector3 c[4];
    rt->GetWorldCorners(c);
    // A rotated rectangle has its extremes at different corners, so all four are compared; the
    // clip then covers more than the rectangle itself.
    float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x}),
          maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
          maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return Rect::MinMax(minX, minY, maxX, maxY);
}

}  // namespace eng
