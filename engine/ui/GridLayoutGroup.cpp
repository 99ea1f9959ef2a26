/*
 * Connects the grid arithmetic in GridLayoutMath to the layout passes. The horizontal input pass
 * must come first, since it collects the children that the later steps count and place. The
 * vertical input pass reads the rectangle's current width, so the width has to be settled by then.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/ui/RectTransform.h"

namespace eng {

GridSpec GridLayoutGroup::Spec() const {
    GridSpec s;
    s.cellSize = m_cellSize;
    s.spacing = m_spacing;
    s.padding = m_padding;
    s.startCorner = m_startCorner;
    s.startAxis = m_startAxis;
    s.childAlignment = m_childAlignment;
    s.constraint = m_constraint;
    s.constraintCount = m_constraintCount;
    return s;
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    CollectChildren();
    int n = static_cast<int>(RectChildren().size());
    GridSpec s = Spec();
    SetLayoutInputForAxis(GridLayoutMath::MinWidth(s, n), GridLayoutMath::PreferredWidth(s, n), -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int n = static_cast<int>(RectChildren().size());
    // The width decides how many columns fit and thereby the rows, so one height serves as both
    // minimum and preferred.
    float h = GridLayoutMath::PreferredHeight(Spec(), Rect()->GetRect().width, n);
    SetLayoutInputForAxis(h, h, -1, 1);
}

void GridLayoutGroup::SetCells(int axis) {
    const auto& children = RectChildren();
    // Both axes are computed on each call though one is applied, because column and row numbers
    // depend on each other. Cells returns one rectangle per child, in child order. The type is
    // qualified because Rect() is a method here.
    std::vector<eng::Rect> cells =
        GridLayoutMath::Cells(Spec(), Rect()->GetRect().Size(), static_cast<int>(children.size()));
    for (size_t i = 0; i < children.size(); ++i) {
        const eng::Rect& c = cells[i];
        if (axis == 0)
            SetChildAlongAxis(children[i], 0, c.x, c.width);
        else
            SetChildAlongAxis(children[i], 1, c.y, c.height);
    }
}

void GridLayoutGroup::Reflect(FieldVisitor& v) {
    LayoutGroup::Reflect(v);
    v.Field("m_CellSize", m_cellSize);
    v.Field("m_Spacing", m_spacing);
    v.Field("m_StartCorner", m_startCorner);
    v.Field("m_StartAxis", m_startAxis);
    v.Field("m_Constraint", m_constraint);
    v.Field("m_ConstraintCount", m_constraintCount);
}

}  // namespace eng
