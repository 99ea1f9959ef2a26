/*
 * Does the shared work of a layout group: it lists the children to place, holds the totals a group
 * reports, and turns a position counted from the left or top edge into anchors, size delta and
 * anchored position. Start offsets come from the group's own current rectangle, so that rectangle
 * must have its final size before children are placed.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/object/GameObject.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void LayoutGroup::Awake() {
    if (!GetComponent<RectTransform>()) GetGameObject()->AddComponent<RectTransform>();
}

RectTransform* LayoutGroup::Rect() const {
    return GetComponent<RectTransform>();
}

void LayoutGroup::CollectChildren() {
    m_rectChildren.clear();
    Transform* t = GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i) {
        auto* rt = t->GetChild(i)->GetGameObject()->GetComponent<RectTransform>();
        if (rt && !LayoutUtility::IgnoresLayout(rt)) m_rectChildren.push_back(rt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    m_totalMin[axis] = min;
    m_totalPreferred[axis] = preferred;
    m_totalFlexible[axis] = flexible;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    return axis == 0 ? HorizontalFraction(m_childAlignment) : 1.0f - VerticalFraction(m_childAlignment);
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required =
        requiredSpaceWithoutPadding + (axis == 0 ? m_padding.Horizontal() : m_padding.Vertical());
    float available = axis == 0 ? Rect()->GetRect().width : Rect()->GetRect().height;
    // A group too small for its content gives a negative surplus, which can push the start before
    // the padding. With width 200, padding 10 on both sides, content 100 and fraction 0.5, the
    // surplus is 80 and the start is 50.
    float surplus = available - required;
    return (axis == 0 ? m_padding.left : m_padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    SetChildAlongAxis(child, axis, pos, child->SizeDelta()[axis]);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    Vector2 amin = child->AnchorMin(), amax = child->AnchorMax();
    amin[axis] = amax[axis] = axis == 0 ? 0.0f : 1.0f;
    Vector2 sd = child->SizeDelta();
    sd[axis] = size;
    Vector2 ap = child->AnchoredPosition();
    // Local y points up, so a distance from the top is negated. With pos 10, size 40 and pivot
    // 0.5, x becomes 30 and y becomes -30.
    ap[axis] = axis == 0 ? pos + size * child->Pivot()[axis] : -pos - size * (1 - child->Pivot()[axis]);
    // Each setter invalidates the cached rectangles, so unchanged values are not written.
    if (amin != child->AnchorMin() || amax != child->AnchorMax()) child->SetAnchors(amin, amax);
    if (sd != child->SizeDelta()) child->SetSizeDelta(sd);
    if (ap != child->AnchoredPosition()) child->SetAnchoredPosition(ap);
}

void LayoutGroup::Reflect(FieldVisitor& v) {
    v.Field("m_Padding", m_padding);
    v.Field("m_ChildAlignment", m_childAlignment);
}

}  // namespace eng
