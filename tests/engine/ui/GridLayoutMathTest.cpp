/*
 * Checks grid layout arithmetic as plain functions, without a scene: a spec, a container size and
 * a child count go in, and cell rectangles or preferred sizes come out. The first test reduces
 * rectangles to column and row pairs to check the fill order; the second checks exact coordinates
 * for fixed columns, fixed rows and a flexible grid. In the results y grows downward from the
 * container's top edge.
 */
#include <gtest/gtest.h>

#include "engine/ui/GridLayoutMath.h"

using namespace eng;

namespace {

// Column and row of each cell, from the cell rectangles of a 2 x 2 grid of 10 x 10 cells.
std::vector<std::pair<int, int>> Positions(const GridSpec& spec, Vector2 size, int n) {
    // Dividing by 10 and truncating turns a corner into grid indices, so a cell at (10, 0) becomes
    // (1, 0). It holds only for 10 x 10 cells without spacing.
    std::vector<std::pair<int, int>> out;
    for (const Rect& r : GridLayoutMath::Cells(spec, size, n))
        out.emplace_back(static_cast<int>(r.x / 10), static_cast<int>(r.y / 10));
    return out;
}

}  // namespace

TEST(GridLayoutMathTest, EachStartCornerAndAxisOrdersCells) {
    using P = std::vector<std::pair<int, int>>;
    struct Case {
        GridCorner corner;
        GridAxis axis;
        P expected;  // (column, row from the top) of children 0..3
    };
    // The corner decides where child 0 sits and the axis which index moves first. LowerRight with
    // Vertical starts at (1, 1), goes up to (1, 0), then moves left to (0, 1).
    const Case cases[] = {
        {GridCorner::UpperLeft, GridAxis::Horizontal, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {GridCorner::UpperRight, GridAxis::Horizontal, {{1, 0}, {0, 0}, {1, 1}, {0, 1}}},
        {GridCorner::LowerLeft, GridAxis::Horizontal, {{0, 1}, {1, 1}, {0, 0}, {1, 0}}},
        {GridCorner::LowerRight, GridAxis::Horizontal, {{1, 1}, {0, 1}, {1, 0}, {0, 0}}},
        {GridCorner::UpperLeft, GridAxis::Vertical, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {GridCorner::UpperRight, GridAxis::Vertical, {{1, 0}, {1, 1}, {0, 0}, {0, 1}}},
        {GridCorner::LowerLeft, GridAxis::Vertical, {{0, 1}, {0, 0}, {1, 1}, {1, 0}}},
        {GridCorner::LowerRight, GridAxis::Vertical, {{1, 1}, {1, 0}, {0, 1}, {0, 0}}},
    };
    for (const auto& c : cases) {
        GridSpec spec;
        spec.cellSize = {10, 10};
        spec.startCorner = c.corner;
        spec.startAxis = c.axis;
        EXPECT_EQ(Positions(spec, {20, 20}, 4), c.expected)
            << static_cast<int>(c.corner) << "/" << static_cast<int>(c.axis);
    }
}

TEST(GridLayoutMathTest, ConstraintsFixTheColumnOrRowCount) {
    GridSpec spec;
    spec.cellSize = {800, 90};
    spec.spacing = {0, 10};
    spec.childAlignment = TextAnchor::UpperCenter;
    spec.constraint = GridConstraint::FixedColumnCount;
    spec.constraintCount = 1;
    // A debug page: one centred column, rows 100 apart.
    auto cells = GridLayoutMath::Cells(spec, {1209, 500}, 3);
    ASSERT_EQ(cells.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(cells[i].x, (1209 - 800) / 2.0f);
        EXPECT_FLOAT_EQ(cells[i].y, i * 100.0f);
    }
    // Spacing counts between rows only: 3 * 90 + 2 * 10 = 290. One column has no gap, so the width
    // is the bare 800.
    EXPECT_FLOAT_EQ(GridLayoutMath::PreferredHeight(spec, 1209, 3), 290);
    EXPECT_FLOAT_EQ(GridLayoutMath::PreferredWidth(spec, 3), 800);

    // Two fixed rows, vertical start axis: columns fill top to bottom.
    GridSpec rows;
    rows.cellSize = {380, 100};
    rows.spacing = {50, 10};
    rows.constraint = GridConstraint::FixedRowCount;
    rows.constraintCount = 2;
    rows.startAxis = GridAxis::Vertical;
    rows.startCorner = GridCorner::UpperRight;
    rows.childAlignment = TextAnchor::MiddleRight;
    // Three children in two rows need two columns, the second half empty. The block is 2 * 380 +
    // 50 = 810 wide and 2 * 100 + 10 = 210 high, which leaves 45 above it.
    cells = GridLayoutMath::Cells(rows, {1000, 300}, 3);
    EXPECT_FLOAT_EQ(cells[0].x, 1000 - 380);  // right-aligned, first column is the rightmost
    EXPECT_FLOAT_EQ(cells[1].x, 1000 - 380);
    EXPECT_FLOAT_EQ(cells[2].x, 1000 - 380 - 50 - 380);
    EXPECT_FLOAT_EQ(cells[0].y, (300 - 210) / 2.0f);
    EXPECT_FLOAT_EQ(cells[1].y, (300 - 210) / 2.0f + 110);
    EXPECT_FLOAT_EQ(GridLayoutMath::PreferredHeight(rows, 1000, 3), 210);
    EXPECT_FLOAT_EQ(GridLayoutMath::PreferredWidth(rows, 3), 810);

    // Flexible: as many columns as fit the width, padding included.
    GridSpec flex;
    flex.cellSize = {100, 50};
    flex.spacing = {10, 10};
    flex.padding = {5, 5, 20, 0};
    // One spacing is added before dividing because n columns have only n - 1 gaps. Child 3
    // therefore opens the second row, and seven children take three rows.
    cells = GridLayoutMath::Cells(flex, {340, 500}, 7);  // (340 - 10 + 10) / 110 = 3 columns
    EXPECT_FLOAT_EQ(cells[3].x, 5);
    EXPECT_FLOAT_EQ(cells[3].y, 20 + 60);
    EXPECT_FLOAT_EQ(cells[2].x, 5 + 220);
    EXPECT_FLOAT_EQ(GridLayoutMath::PreferredHeight(flex, 340, 7), 20 + 3 * 60 - 10);
}
