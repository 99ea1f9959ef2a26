/*
 * Turns pointer positions and setter calls into one clamped value and mirrors it in the anchors of
 * the fill and handle. The value setters, the range setters and dragging all end in Set, which
 * clamps, stores, redraws and then may notify. Reflect writes the fields directly and leaves the
 * anchors alone until OnEnable or another update places them.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace eng {

// Sorting the bounds first lets a slider with minimum 10 and maximum 0 still clamp to 0..10.
// Halves round away from zero, so 2.5 becomes 3.
float Slider::ClampValue(float v) const {
    float lo = std::fmin(m_minValue, m_maxValue), hi = std::fmax(m_minValue, m_maxValue);
    v = Mathf::Clamp(v, lo, hi);
    if (m_wholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = ClampValue(v);
    // The visuals are refreshed even for an equal value because the range may have moved: value 5
    // in 0..10 sits at 0.5, and after SetMaxValue(20) at 0.25, with no event sent.
    if (v == m_value) {
        UpdateVisuals();
        return;
    }
    m_value = v;
    UpdateVisuals();
    if (notify) m_onValueChanged.Invoke(m_value);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::SetMinValue(float v) {
    m_minValue = v;
    Set(m_value, true);
}

void Slider::SetMaxValue(float v) {
    m_maxValue = v;
    Set(m_value, true);
}

void Slider::SetWholeNumbers(bool on) {
    m_wholeNumbers = on;
    Set(m_value, true);
}

float Slider::NormalizedValue() const {
    if (Mathf::Approximately(m_minValue, m_maxValue)) return 0;
    return Mathf::InverseLerp(m_minValue, m_maxValue, m_value);
}

void Slider::SetNormalizedValue(float v) {
    SetValue(Mathf::Lerp(m_minValue, m_maxValue, v));
}

void Slider::SetDirection(Direction d) {
    m_direction = d;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rt) {
    m_fillRect = rt;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rt) {
    m_handleRect = rt;
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Puts the anchors in step with loaded fields without calling listeners.
    Set(m_value, false);
}

void Slider::UpdateVisuals() {
    int axis = Axis();
    float n = NormalizedValue();
    if (RectTransform* fill = m_fillRect.Get()) {
        Vector2 amin = fill->AnchorMin(), amax = fill->AnchorMax();
        // The fill grows from the end where the minimum lies: at 0.25 it spans 0..0.25, or 0.75..1
        // when reversed. Anchors on the other axis keep their values.
        if (Reversed()) {
            amin[axis] = 1 - n;
            amax[axis] = 1;
        } else {
            amin[axis] = 0;
            amax[axis] = n;
        }
        fill->SetAnchors(amin, amax);
    }
    if (RectTransform* handle = m_handleRect.Get()) {
        Vector2 amin = handle->AnchorMin(), amax = handle->AnchorMax();
        amin[axis] = amax[axis] = Reversed() ? 1 - n : n;
        handle->SetAnchors(amin, amax);
    }
}

void Slider::UpdateDrag(Vector2 screenPoint) {
    // The handle's travel is the handle's parent (the slide area), else the fill's parent, else ours.
    RectTransform* area = nullptr;
    if (RectTransform* h = m_handleRect.Get()) area = h->ParentRectTransform();
    if (!area)
        if (RectTransform* f = m_fillRect.Get()) area = f->ParentRectTransform();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, screenPoint, local)) return;
    Rect r = area->GetRect();
    int axis = Axis();
    float size = axis == 0 ? r.width : r.height;
    if (size <= 0) return;
    // Measured from the area's lower edge: with r.x = -100, width 200 and local.x = 50, t is 150 /
    // 200 = 0.75, which a reversed slider turns into 0.25.
    float t = Mathf::Clamp01(((axis == 0 ? local.x - r.x : local.y - r.y)) / size);
    SetNormalizedValue(Reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(e.position);
}

void Slider::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    v.Field("m_MinValue", m_minValue);
    v.Field("m_MaxValue", m_maxValue);
    v.Field("m_WholeNumbers", m_wholeNumbers);
    v.Field("m_Value", m_value);
    v.Field("m_Direction", m_direction);
    v.Field("m_FillRect", m_fillRect);
    v.Field("m_HandleRect", m_handleRect);
    v.Field("m_OnValueChanged", m_onValueChanged);
    // Must follow the range and rounding fields, since ClampValue reads them.
    if (v.AssignsFields()) m_value = ClampValue(m_value);
}

}  // namespace eng
