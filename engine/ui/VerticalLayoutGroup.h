/*
 * Runs the shared stacking layout with its vertical flag set, axis 0 being width and axis 1
 * height; the horizontal input pass must come first because it collects the children.
 */
#pragma once
// Children stacked top to bottom.
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace eng {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override {
        CollectChildren();
        CalcAlongAxis(0, true);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

}  // namespace eng
