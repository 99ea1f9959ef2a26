/*
 * Measures and places the children of a row or column, one axis at a time. CalcAlongAxis folds the
 * child sizes into minimum, preferred and flexible totals; SetChildrenAlongAxis reads those totals
 * back to divide the actual size, so an axis must be measured before it is placed. Along the
 * stacking axis sizes and gaps add up, while across it the largest child decides.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/base/Mathf.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace eng {

// A child whose size is not controlled is rigid: its current size delta serves as both minimum and
// preferred size, and its layout components are not asked.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool control,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    if (!control) {
        min = child->SizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Force expand sets a floor of 1, so a child with weight 3 keeps it and still gets three times
    // the share of a child raised from 0.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float padding = static_cast<float>(axis == 0 ? m_padding.Horizontal() : m_padding.Vertical());
    bool control = axis == 0 ? m_childControlWidth : m_childControlHeight;
    bool expand = axis == 0 ? m_childForceExpandWidth : m_childForceExpandHeight;
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0;
    // True on the axis across the stacking direction: y for a row (false ^ true), x for a column
    // (true ^ false).
    bool alongOtherAxis = isVertical ^ (axis == 1);
    for (RectTransform* child : RectChildren()) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, control, expand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + padding, totalMin);
            totalPreferred = std::max(preferred + padding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + m_spacing;
            totalPreferred += preferred + m_spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a gap after each child, one too many. Three children of 50 with spacing 10 and
    // padding 20 give 200, then 190 here. An empty group added no gap and must stay at its
    // padding.
    if (!alongOtherAxis && !RectChildren().empty()) {
        totalMin -= m_spacing;
        totalPreferred -= m_spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    float size = axis == 0 ? Rect()->GetRect().width : Rect()->GetRect().height;
    bool control = axis == 0 ? m_childControlWidth : m_childControlHeight;
    bool expand = axis == 0 ? m_childForceExpandWidth : m_childForceExpandHeight;
    float alignment = AlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical ^ (axis == 1);
    if (alongOtherAxis) {
        float inner = size - (axis == 0 ? m_padding.Horizontal() : m_padding.Vertical());
        for (RectTransform* child : RectChildren()) {
            float min, preferred, flexible;
            GetChildSizes(child, axis, control, expand, min, preferred, flexible);
            // The child fills the inner size, but not below its minimum, nor above its preferred
            // size unless it is flexible. With inner 80, minimum 20 and preferred 50 it gets 50,
            // or 80 when flexible.
            float required = Mathf::Clamp(inner, min, flexible > 0 ? size : preferred);
            float start = GetStartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                float offsetInCell = (required - child->SizeDelta()[axis]) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? m_padding.left : m_padding.top);
    float flexibleMultiplier = 0;
    // Room beyond the preferred total either moves the whole block by the alignment, when no child
    // is flexible, or is shared by weight: size 400, preferred 300 and total weight 2 give 50 for
    // each unit of weight.
    float surplus = size - m_totalPreferred[axis];
    if (surplus > 0) {
        if (m_totalFlexible[axis] == 0)
            pos = GetStartOffset(
                axis, m_totalPreferred[axis] - (axis == 0 ? m_padding.Horizontal() : m_padding.Vertical()));
        else
            flexibleMultiplier = surplus / m_totalFlexible[axis];
    }
    float minMaxLerp = 0;
    // Between the two totals every child sits at the same fraction of its own range: minimum 100,
    // preferred 300 and size 200 give 0.5. Below the minimum total the clamp holds 0, so children
    // keep their minimum and overflow. Equal totals are skipped because they would divide by zero.
    if (m_totalMin[axis] != m_totalPreferred[axis])
        minMaxLerp = Mathf::Clamp01((size - m_totalMin[axis]) / (m_totalPreferred[axis] - m_totalMin[axis]));
    for (RectTransform* child : RectChildren()) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, control, expand, min, preferred, flexible);
        float childSize = Mathf::LerpUnclamped(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
        if (control) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            // The child keeps its size and is aligned within its slot: a child of 40 in a slot of
            // 100 at alignment 0.5 moves by 30.
            float offsetInCell = (childSize - child->SizeDelta()[axis]) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        pos += childSize + m_spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::Reflect(FieldVisitor& v) {
    LayoutGroup::Reflect(v);
    v.Field("m_Spacing", m_spacing);
    v.Field("m_ChildForceExpandWidth", m_childForceExpandWidth);
    v.Field("m_ChildForceExpandHeight", m_childForceExpandHeight);
    v.Field("m_ChildControlWidth", m_childControlWidth);
    v.Field("m_ChildControlHeight", m_childControlHeight);
}

}  // namespace eng
