/*
 * Switches a rectangle between two placements as the screen turns. Awake records the upright
 * anchors, pivot and position from the rectangle itself, while the landscape set comes from
 * reflected fields. Apply, run again on each Update, writes a set only when the orientation flips,
 * and OnDisable puts the upright one back.
 */
#include "engine/ui/OrientationLayout.h"

#include "engine/base/Screen.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void OrientationLayout::Awake() {
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    m_anchorMin = rect->AnchorMin();
    m_anchorMax = rect->AnchorMax();
    m_pivot = rect->Pivot();
    m_position = rect->AnchoredPosition();
    // Must be set before Apply, which does nothing until the upright values are held.
    m_captured = true;
    Apply();
}

void OrientationLayout::Apply() {
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect || !m_captured) return;
    // A square screen counts as upright: 1000 x 1000 gives false, 1920 x 1080 true.
    const bool landscape = Screen::Width() > Screen::Height();
    // m_landscape starts false, so an upright start writes nothing.
    if (landscape == m_landscape) return;
    m_landscape = landscape;
    rect->SetAnchorMin(landscape ? m_landscapeAnchorMin : m_anchorMin);
    rect->SetAnchorMax(landscape ? m_landscapeAnchorMax : m_anchorMax);
    rect->SetPivot(landscape ? m_landscapePivot : m_pivot);
    rect->SetAnchoredPosition(landscape ? m_landscapePosition : m_position);
}

void OrientationLayout::OnDisable() {
    // Back upright while off, so that what the rectangle holds is the upright layout again.
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect || !m_captured || !m_landscape) return;
    m_landscape = false;
    rect->SetAnchorMin(m_anchorMin);
    rect->SetAnchorMax(m_anchorMax);
    rect->SetPivot(m_pivot);
    rect->SetAnchoredPosition(m_position);
}

void OrientationLayout::Reflect(FieldVisitor& v) {
    v.Field("m_landscapeAnchorMin", m_landscapeAnchorMin);
    v.Field("m_landscapeAnchorMax", m_landscapeAnchorMax);
    v.Field("m_landscapePivot", m_landscapePivot);
    v.Field("m_landscapePosition", m_landscapePosition);
}

}  // namespace eng

ZD_REGISTER_TYPE(eng::OrientationLayout);
