#pragma once
// Children in a grid of equal cells: cell size, spacing, the corner and axis filling starts from,
// alignment of the whole grid, and optionally a fixed number of columns or rows.
#include "engine/ui/GridLayoutMath.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UIChanges.h"

namespace eng {

class GridLayoutGroup : public LayoutGroup {
public:
    using Corner = GridCorner;
    using Axis = GridAxis;
    using Constraint = GridConstraint;

    Vector2 CellSize() const { return m_cellSize; }
    void SetCellSize(Vector2 s) { m_cellSize = s; UIChanges::Mark(); }
    Vector2 Spacing() const { return m_spacing; }
    void SetSpacing(Vector2 s) { m_spacing = s; UIChanges::Mark(); }
    Corner StartCorner() const { return m_startCorner; }
    void SetStartCorner(Corner c) { m_startCorner = c; UIChanges::Mark(); }
    Axis StartAxis() const { return m_startAxis; }
    void SetStartAxis(Axis a) { m_startAxis = a; UIChanges::Mark(); }
    Constraint GetConstraint() const { return m_constraint; }
    void SetConstraint(Constraint c) { m_constraint = c; UIChanges::Mark(); }
    int ConstraintCount() const { return m_constraintCount; }
    /// At least 1.
    void SetConstraintCount(int n) { m_constraintCount = n > 0 ? n : 1; UIChanges::Mark(); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCells(0); }
    void SetLayoutVertical() override { SetCells(1); }
    void Reflect(FieldVisitor& v) override;

private:
    GridSpec Spec() const;
    void SetCells(int axis);

    Vector2 m_cellSize{100, 100};
    Vector2 m_spacing;
    Corner m_startCorner = Corner::UpperLeft;
    Axis m_startAxis = Axis::Horizontal;
    Constraint m_constraint = Constraint::Flexible;
    int m_constraintCount = 2;
};

}  // namespace eng
