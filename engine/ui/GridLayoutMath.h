#pragma once
// Cell placement of a grid layout, apart from any object (the GridLayoutGroup applies it).
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/Vector2.h"
#include "engine/object/Reflect.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

struct GridSpec {
    Vector2 cellSize{100, 100};
    Vector2 spacing;
    RectOffset padding;
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;
};

class GridLayoutMath {
public:
    /// Cell rectangles measured from the container's top-left corner: x to the right, y downwards.
    static std::vector<Rect> Cells(const GridSpec& spec, Vector2 containerSize, int childCount);
    /// Preferred container size for `childCount` children; the flexible row count depends on the width.
    static float PreferredWidth(const GridSpec& spec, int childCount);
    static float PreferredHeight(const GridSpec& spec, float containerWidth, int childCount);
    static float MinWidth(const GridSpec& spec, int childCount);
};

}  // namespace eng

ZD_ENUM(eng::GridCorner, UpperLeft, UpperRight, LowerLeft, LowerRight)
ZD_ENUM(eng::GridAxis, Horizontal, Vertical)
ZD_ENUM(eng::GridConstraint, Flexible, FixedColumnCount, FixedRowCount)
