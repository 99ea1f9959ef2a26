/*
 * Pure grid arithmetic: how wide and high a grid wants to be, and where each cell goes. Widths are
 * computed from the child count alone, while the height needs a given width, so callers ask for
 * them in that order. Cells then picks the column and row counts, aligns the occupied block in the
 * padded area and places the children by index, with y growing downwards from the top.
 */
#include "engine/ui/GridLayoutMath.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace eng {

namespace {

// Rounds up for positive b: 7 children in columns of 3 give (7 + 3 - 1) / 3 = 3.
int CeilDiv(int a, int b) {
    return b <= 0 ? a : (a + b - 1) / b;
}

// The last cell needs no spacing after it, so one spacing is added to the available length: 320
// with cells of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps a rounding error from
// losing a cell that just fits. At least one cell is returned, even when none fits.
int FlexibleCount(float available, float cell, float spacing) {
    if (cell + spacing <= 0) return INT_MAX;
    return std::max(1, static_cast<int>(std::floor((available + spacing + 0.001f) / (cell + spacing))));
}

}  // namespace

std::vector<Rect> GridLayoutMath::Cells(const GridSpec& s, Vector2 size, int n) {
    std::vector<Rect> out;
    if (n <= 0) return out;
    int countX = 1, countY = 1;
    int constraintCount = std::max(1, s.constraintCount);
    if (s.constraint == GridConstraint::FixedColumnCount) {
        countX = constraintCount;
        if (n > countX) countY = CeilDiv(n, countX);
    } else if (s.constraint == GridConstraint::FixedRowCount) {
        countY = constraintCount;
        if (n > countY) countX = CeilDiv(n, countY);
    } else {
        countX = FlexibleCount(size.x - s.padding.Horizontal(), s.cellSize.x, s.spacing.x);
        countY = FlexibleCount(size.y - s.padding.Vertical(), s.cellSize.y, s.spacing.y);
    }
    // The remainder by 2 selects mirroring in x and the quotient mirroring in y, so this depends
    // on the numeric order of the corner enum.
    int cornerX = static_cast<int>(s.startCorner) % 2;
    int cornerY = static_cast<int>(s.startCorner) / 2;
    int perMainAxis, actualX, actualY;
    if (s.startAxis == GridAxis::Horizontal) {
        perMainAxis = countX;
        // Limited to the number of children, so 2 children in a 3-column grid are aligned as a
        // block of 2.
        actualX = std::clamp(countX, 1, n);
        actualY = std::clamp(countY, 1, CeilDiv(n, perMainAxis));
    } else {
        perMainAxis = countY;
        actualY = std::clamp(countY, 1, n);
        actualX = std::clamp(countX, 1, CeilDiv(n, perMainAxis));
    }
    Vector2 required{actualX * s.cellSize.x + (actualX - 1) * s.spacing.x,
                     actualY * s.cellSize.y + (actualY - 1) * s.spacing.y};
    float alignX = HorizontalFraction(s.childAlignment);
    float alignY = 1.0f - VerticalFraction(s.childAlignment);  // from the top
    // Alignment shares out the spare space: a width of 400 without padding and a 320 wide grid
    // leave 80, so a fraction of 0.5 starts at 40. An oversized grid makes this negative and
    // sticks out instead.
    float startX = s.padding.left + (size.x - required.x - s.padding.Horizontal()) * alignX;
    float startY = s.padding.top + (size.y - required.y - s.padding.Vertical()) * alignY;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        int px, py;
        // With 3 cells along the main axis, child 5 lands in column 2, row 1 when filling
        // horizontally, and in column 1, row 2 when filling vertically.
        if (s.startAxis == GridAxis::Horizontal) {
            px = i % perMainAxis;
            py = i / perMainAxis;
        } else {
            px = i / perMainAxis;
            py = i % perMainAxis;
        }
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        out.push_back({startX + (s.cellSize.x + s.spacing.x) * px, startY + (s.cellSize.y + s.spacing.y) * py,
                       s.cellSize.x, s.cellSize.y});
    }
    return out;
}

// A flexible grid can shrink to a single column, hence the default of 1.
float GridLayoutMath::MinWidth(const GridSpec& s, int n) {
    int cols = 1;
    if (s.constraint == GridConstraint::FixedColumnCount)
        cols = std::max(1, s.constraintCount);
    else if (s.constraint == GridConstraint::FixedRowCount)
        cols = CeilDiv(n, std::max(1, s.constraintCount));
    return s.padding.Horizontal() + (s.cellSize.x + s.spacing.x) * cols - s.spacing.x;
}

float GridLayoutMath::PreferredWidth(const GridSpec& s, int n) {
    int cols;
    if (s.constraint == GridConstraint::FixedColumnCount)
        cols = std::max(1, s.constraintCount);
    else if (s.constraint == GridConstraint::FixedRowCount)
        cols = CeilDiv(n, std::max(1, s.constraintCount));
    else
        cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    return s.padding.Horizontal() + (s.cellSize.x + s.spacing.x) * cols - s.spacing.x;
}

float GridLayoutMath::PreferredHeight(const GridSpec& s, float width, int n) {
    int rows;
    if (s.constraint == GridConstraint::FixedColumnCount) {
        rows = CeilDiv(n, std::max(1, s.constraintCount));
    } else if (s.constraint == GridConstraint::FixedRowCount) {
        rows = std::max(1, s.constraintCount);
    } else {
        int cols = FlexibleCount(width - s.padding.Horizontal(), s.cellSize.x, s.spacing.x);
        // Unlimited columns mean one row; testing for it first keeps the sum in CeilDiv from
        // overflowing.
        rows = cols == INT_MAX ? 1 : CeilDiv(n, cols);
    }
    // Without children there is just the padding; the formula below would subtract a spacing that
    // was never added.
    if (rows <= 0) return static_cast<float>(s.padding.Vertical());
    return s.padding.Vertical() + (s.cellSize.y + s.spacing.y) * rows - s.spacing.y;
}

}  // namespace eng
