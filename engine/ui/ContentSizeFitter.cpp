/*
 * Resizes the object's rectangle, one axis at a time, to the size that LayoutUtility reports for
 * its content.
 */
#include "engine/ui/ContentSizeFitter.h"

#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void ContentSizeFitter::Awake() {
    if (!GetComponent<RectTransform>()) GetGameObject()->AddComponent<RectTransform>();
}

// Axis 0 is horizontal, 1 vertical. An unconstrained axis keeps its size, and without a rect
// transform nothing happens.
void ContentSizeFitter::Fit(int axis) {
    FitMode mode = axis == 0 ? m_horizontalFit : m_verticalFit;
    if (mode == FitMode::Unconstrained) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                          : LayoutUtility::GetPreferredSize(rt, axis);
    float current = axis == 0 ? rt->GetRect().width : rt->GetRect().height;
    // Differences up to 0.0001 are ignored, so rounding noise does not resize the rectangle on
    // every layout pass.
    if (std::fabs(current - size) > 1e-4f)
        rt->SetSizeWithCurrentAnchors(
            axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::Reflect(FieldVisitor& v) {
    v.Field("m_HorizontalFit", m_horizontalFit);
    v.Field("m_VerticalFit", m_verticalFit);
}

}  // namespace eng
