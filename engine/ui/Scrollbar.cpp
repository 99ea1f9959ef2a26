/*
 * Converts between a value from 0 to 1 and the place of a handle on its track. Value changes go
 * through Set, which clamps, snaps to steps, redraws and only then notifies. The handle is placed
 * by its anchors within its parent, which serves as the track, so it follows a resize without
 * further work. Pointer input takes the opposite way: DragTo turns a screen point into a value and
 * hands it to SetValue.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace eng {

void Scrollbar::Set(float v, bool notify) {
    v = Mathf::Clamp01(v);
    // Example: 5 steps allow 0, 0.25, 0.5, 0.75 and 1, so 0.6 becomes round(2.4) / 4 = 0.5. With 0
    // or 1 steps the value stays continuous, and the division by zero is avoided.
    if (m_numberOfSteps > 1) v = std::round(v * (m_numberOfSteps - 1)) / (m_numberOfSteps - 1);
    if (v == m_value) {
        UpdateVisuals();
        return;
    }
    // Stored before the event, so a listener that reads Value() gets the new one.
    m_value = v;
    UpdateVisuals();
    if (notify) m_onValueChanged.Invoke(m_value);
}

void Scrollbar::SetValue(float v) {
    Set(v, true);
}
void Scrollbar::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Scrollbar::SetSize(float s) {
    m_size = Mathf::Clamp01(s);
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int n) {
    m_numberOfSteps = n < 0 ? 0 : n;
    // Snaps the current value to the new steps and notifies if that changes it.
    Set(m_value, true);
}

void Scrollbar::SetDirection(Direction d) {
    m_direction = d;
    UpdateVisuals();
}

void Scrollbar::SetHandleRect(RectTransform* rt) {
    m_handleRect = rt;
    UpdateVisuals();
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = m_handleRect.Get();
    if (!h) return;
    int axis = Axis();
    // The handle travels only over the part it doesn't fill. Example: value 0.25 and size 0.2 give
    // 0.05 less than the value, 0.2, so the anchors are 0.2 and 0.4, or 0.6 and 0.8 when reversed.
    float movement = m_value * (1 - m_size);
    Vector2 amin = h->AnchorMin(), amax = h->AnchorMax();
    if (Reversed()) {
        amin[axis] = 1 - movement - m_size;
        amax[axis] = 1 - movement;
    } else {
        amin[axis] = movement;
        amax[axis] = movement + m_size;
    }
    h->SetAnchors(amin, amax);
}

void Scrollbar::DragTo(Vector2 screenPoint) {
    RectTransform* h = m_handleRect.Get();
    RectTransform* area = h ? h->ParentRectTransform() : nullptr;
    if (!area) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, screenPoint, local)) return;
    Rect r = area->GetRect();
    int axis = Axis();
    float track = (axis == 0 ? r.width : r.height) * (1 - m_size);
    // A handle that fills the track has nowhere to go, and the division below needs a positive
    // length.
    if (track <= 0) return;
    // Where the handle's lower edge goes, keeping the point where it was grabbed under the pointer.
    float handleSize = (axis == 0 ? r.width : r.height) * m_size;
    // Example: a track area 200 long with size 0.2 has a handle of 40 and 160 of travel; a pointer
    // at 100 without grab offset gives 100 - 20 = 80, so the value is 0.5.
    float pos = (axis == 0 ? local.x - r.x : local.y - r.y) - m_grabOffset[axis] - handleSize * 0.5f;
    float t = Mathf::Clamp01(pos / track);
    SetValue(Reversed() ? 1 - t : t);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // Cleared first, so a tap on the track centres the handle under the pointer.
    m_grabOffset = {};
    RectTransform* h = m_handleRect.Get();
    if (h && RectTransformUtility::RectangleContainsScreenPoint(h, e.position)) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(h, e.position, local))
            m_grabOffset = local - h->GetRect().Center();
    } else if (IsInteractable()) {
        // A tap on the track moves the handle there.
        DragTo(e.position);
    }
}

// Nothing to prepare: OnPointerDown has already taken the grab offset.
void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    DragTo(e.position);
}

void Scrollbar::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    v.Field("m_Value", m_value);
    v.Field("m_Size", m_size);
    v.Field("m_NumberOfSteps", m_numberOfSteps);
    v.Field("m_Direction", m_direction);
    v.Field("m_HandleRect", m_handleRect);
    v.Field("m_OnValueChanged", m_onValueChanged);
}

}  // namespace eng
