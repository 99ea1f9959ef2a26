/*
 * Scrolls by changing the anchored position of the content. Drag and wheel handlers move it at
 * once; LateUpdate then adds spring or inertia, compares the result with the previous pass and, on
 * a difference, updates the scrollbars and sends the event. Both rectangles are measured in the
 * view's local space and cached by UpdateBounds, which has to run before CalculateOffset or any
 * other use of the cache. Scrollbars are linked both ways: their event moves the content, and the
 * content sets their value silently, so no loop arises.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/base/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Scrollbar.h"

namespace eng {

namespace {
bool SameRect(const Rect& a, const Rect& b) {
    return a == b;
}
}  // namespace

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = m_viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* s) {
    // The old bar is unhooked before the reference is overwritten; otherwise it would go on moving
    // this content.
    if (Scrollbar* old = m_horizontalScrollbar.Get())
        old->OnValueChanged().RemoveListener(Bind(this, &ScrollRect::SetHorizontalNormalizedPosition));
    m_horizontalScrollbar = s;
    if (s) s->OnValueChanged().AddListener(Bind(this, &ScrollRect::SetHorizontalNormalizedPosition));
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* s) {
    if (Scrollbar* old = m_verticalScrollbar.Get())
        old->OnValueChanged().RemoveListener(Bind(this, &ScrollRect::SetVerticalNormalizedPosition));
    m_verticalScrollbar = s;
    if (s) s->OnValueChanged().AddListener(Bind(this, &ScrollRect::SetVerticalNormalizedPosition));
}

void ScrollRect::OnEnable() {
    // Makes the next LateUpdate refresh the scrollbars without sending a value-changed event.
    m_hasPrev = false;
}

void ScrollRect::OnDisable() {
    m_dragging = false;
    m_scrolling = false;
    m_velocity = {};
}

// Removes the listeners bound to this object, so that scrollbars that outlive it don't call into
// it.
void ScrollRect::OnDestroy() {
    SetHorizontalScrollbar(nullptr);
    SetVerticalScrollbar(nullptr);
}

// Recomputes both cached rectangles. The content's corners go through world space into the view's
// space, so scale and rotation between the two are included and the result is the box around the
// four corners. Without content or view the content bounds are empty.
void ScrollRect::UpdateBounds() const {
    RectTransform* view = ViewRect();
    RectTransform* content = m_content.Get();
    m_viewBounds = view ? view->GetRect() : Rect();
    if (!content || !view) {
        m_contentBounds = Rect();
        return;
    }
    Vector3 corners[4];
    content->GetWorldCorners(corners);
    Matrix4x4 toView = view->GetTransform()->WorldToLocalMatrix();
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (auto& c : corners) {
        Vector3 p = toView.MultiplyPoint3x4(c);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // Content smaller than the view counts as the view's size, anchored at the content's pivot.
    Vector2 size(maxX - minX, maxY - minY);
    Vector2 pos(minX, minY);
    Vector2 pivot = content->Pivot();
    // Example: view 400 wide, content 300, pivot 0.5: the left edge moves out by 100 * 0.5 = 50
    // and the width becomes 400. With pivot 0 the padding goes to the right, with pivot 1 to the
    // left.
    if (m_viewBounds.width > size.x) {
        pos.x -= (m_viewBounds.width - size.x) * pivot.x;
        size.x = m_viewBounds.width;
    }
    if (m_viewBounds.height > size.y) {
        pos.y -= (m_viewBounds.height - size.y) * pivot.y;
        size.y = m_viewBounds.height;
    }
    m_contentBounds = Rect(pos, size);
}

Rect ScrollRect::ContentBounds() const {
    UpdateBounds();
    return m_contentBounds;
}

Rect ScrollRect::ViewBounds() const {
    UpdateBounds();
    return m_viewBounds;
}

// Returns the correction that brings the content back to the view's edge after a move by `delta`,
// or zero if no gap opens. `delta` counts from the cached bounds, so these must match the
// content's current position. Example: view 0..100, content 0..200, delta 20: the left edge would
// be at 20, so the offset is -20. Gaps up to 0.001 are ignored as rounding noise.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (m_movementType == MovementType::Unrestricted) return offset;
    Vector2 min = m_contentBounds.Min() + delta, max = m_contentBounds.Max() + delta;
    if (m_horizontal) {
        float maxOffset = m_viewBounds.XMax() - max.x, minOffset = m_viewBounds.XMin() - min.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (m_vertical) {
        float maxOffset = m_viewBounds.YMax() - max.y, minOffset = m_viewBounds.YMin() - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// Turns the distance past an edge into a smaller visible one that grows ever more slowly and stays
// below the view size. Example: 100 past the edge of a 400 view gives (1 - 1 / 1.1375) * 400,
// about 48. The sign of the input is kept.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           Mathf::Sign(overStretching);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* content = m_content.Get();
    if (!content) return;
    Vector2 current = content->AnchoredPosition();
    // An axis that is switched off keeps its position, so callers may pass a full vector.
    if (!m_horizontal) p.x = current.x;
    if (!m_vertical) p.y = current.y;
    if (p != current) {
        content->SetAnchoredPosition(p);
        // Keeps the cached bounds in step with the move just made.
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // A press stops content that is still coasting, before any drag begins.
    m_velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !m_content) return;
    UpdateBounds();
    m_pointerStartLocalCursor = {};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), e.position,
                                                             m_pointerStartLocalCursor);
    // OnDrag measures from these two start values rather than from the previous event, so rounding
    // errors don't add up and the content finds its way back from past an edge.
    m_contentStartPosition = m_content->AnchoredPosition();
    m_dragging = true;
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    m_dragging = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    // A drag that OnBeginDrag refused, or that OnDisable ended, has no valid start values and must
    // not move the content.
    if (!m_dragging || !IsActiveAndEnabled() || !m_content) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(ViewRect(), e.position, local)) return;
    UpdateBounds();
    Vector2 position = m_contentStartPosition + (local - m_pointerStartLocalCursor);
    Vector2 offset = CalculateOffset(position - m_content->AnchoredPosition());
    // The offset first puts the content exactly on the edge; for elastic movement the damped
    // distance is then added back. Example: 100 past the left edge of a 400 view gives offset
    // -100, and subtracting a RubberDelta of about -48 leaves the content 48 past the edge.
    position += offset;
    if (m_movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, m_viewBounds.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, m_viewBounds.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !m_content) return;
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    // Wheel up shows what is above: the content moves down.
    delta.y *= -1;
    // With a single scroll axis the stronger wheel direction drives it, so a vertical wheel also
    // scrolls a horizontal list.
    if (m_vertical && !m_horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (m_horizontal && !m_vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    if (m_dragging) m_scrolling = true;
    Vector2 position = m_content->AnchoredPosition() + delta * m_scrollSensitivity;
    // Clamped content is cut off at the edge here; elastic content may overshoot and is pulled
    // back by LateUpdate.
    if (m_movementType == MovementType::Clamped)
        position += CalculateOffset(position - m_content->AnchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

// Runs on unscaled time, so scrolling goes on while game time is slowed or stopped. Spring and
// inertia wait while a drag holds the content.
void ScrollRect::LateUpdate() {
    RectTransform* content = m_content.Get();
    if (!content) return;
    UpdateBounds();
    float dt = Time::UnscaledDeltaTime();
    // A zero delta asks how far the content is past an edge right now.
    Vector2 offset = CalculateOffset(Vector2());
    if (dt > 0 && !m_dragging && (offset != Vector2() || m_velocity != Vector2())) {
        Vector2 position = content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (m_movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = m_velocity[axis];
                float smoothTime = m_scrolling ? m_elasticity * 3.0f : m_elasticity;
                // The target is the current position plus the correction, which is the edge
                // itself. The speed is stored back because SmoothDamp continues from it on the
                // next call.
                position[axis] = Mathf::SmoothDamp(content->AnchoredPosition()[axis],
                                                   content->AnchoredPosition()[axis] + offset[axis], speed,
                                                   smoothTime, Mathf::Infinity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                m_velocity[axis] = speed;
            } else if (m_inertia) {
                // A power of dt makes the decay independent of the frame rate: at rate 0.135 a
                // velocity of 1000 falls to about 967 after 1/60 s and to 135 after a full second.
                // Below 1 unit per second it is set to zero, since the decay alone would never
                // reach it.
                m_velocity[axis] *= std::pow(m_decelerationRate, dt);
                if (std::fabs(m_velocity[axis]) < 1) m_velocity[axis] = 0;
                position[axis] += m_velocity[axis] * dt;
            } else {
                m_velocity[axis] = 0;
            }
        }
        if (m_movementType == MovementType::Clamped)
            position += CalculateOffset(position - content->AnchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (m_dragging && m_inertia && dt > 0) {
        // Follows the drag speed smoothly, at 60 frames per second by a sixth of the difference
        // each frame, so that one uneven frame doesn't decide the speed at release.
        Vector2 newVelocity = (content->AnchoredPosition() - m_prevPosition) / dt;
        m_velocity = Vector2::Lerp(m_velocity, newVelocity, dt * 10);
    }
    Vector2 position = content->AnchoredPosition();
    if (!m_hasPrev || !SameRect(m_viewBounds, m_prevViewBounds) ||
        !SameRect(m_contentBounds, m_prevContentBounds) || position != m_prevPosition) {
        UpdateScrollbars(offset);
        // `position` was read before the listeners run, so if one of them moves the content, the
        // next pass sees a change and reports it.
        if (m_hasPrev) m_onValueChanged.Invoke(NormalizedPosition());
        m_prevPosition = position;
        m_prevViewBounds = m_viewBounds;
        m_prevContentBounds = m_contentBounds;
        m_hasPrev = true;
    }
    m_scrolling = false;
}

// The handle shows the visible share: view 400 and content 1600 give 0.25. Past an edge it
// shrinks, with 100 of overshoot to 300 / 1600 = 0.1875. The size is set before the value.
void ScrollRect::UpdateScrollbars(Vector2 offset) {
    if (Scrollbar* h = m_horizontalScrollbar.Get()) {
        h->SetSize(m_contentBounds.width > 0
                       ? Mathf::Clamp01((m_viewBounds.width - std::fabs(offset.x)) / m_contentBounds.width)
                       : 1);
        h->SetValueWithoutNotify(HorizontalNormalizedPosition());
    }
    if (Scrollbar* v = m_verticalScrollbar.Get()) {
        v->SetSize(m_contentBounds.height > 0
                       ? Mathf::Clamp01((m_viewBounds.height - std::fabs(offset.y)) / m_contentBounds.height)
                       : 1);
        v->SetValueWithoutNotify(VerticalNormalizedPosition());
    }
}

float ScrollRect::HorizontalNormalizedPosition() const {
    UpdateBounds();
    // Nothing is hidden, so the division below would be by zero or nearly so; the answer is one of
    // the two ends.
    if (m_contentBounds.width <= m_viewBounds.width + 1e-4f)
        return m_viewBounds.XMin() > m_contentBounds.XMin() ? 1.0f : 0.0f;
    return (m_viewBounds.XMin() - m_contentBounds.XMin()) / (m_contentBounds.width - m_viewBounds.width);
}

float ScrollRect::VerticalNormalizedPosition() const {
    UpdateBounds();
    if (m_contentBounds.height <= m_viewBounds.height + 1e-4f)
        return m_viewBounds.YMin() > m_contentBounds.YMin() ? 1.0f : 0.0f;
    return (m_viewBounds.YMin() - m_contentBounds.YMin()) / (m_contentBounds.height - m_viewBounds.height);
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedPositionAxis(p.x, 0);
    SetNormalizedPositionAxis(p.y, 1);
}

// Inverse of the normalized getters. Example: view from 0 to 100 and content 300 wide hide 200, so
// value 0.25 puts the content's left edge at 0 - 0.25 * 200 = -50. It writes the position
// directly, so it also works on an axis whose dragging is switched off.
void ScrollRect::SetNormalizedPositionAxis(float value, int axis) {
    RectTransform* content = m_content.Get();
    if (!content) return;
    UpdateBounds();
    float hidden =
        axis == 0 ? m_contentBounds.width - m_viewBounds.width : m_contentBounds.height - m_viewBounds.height;
    float viewMin = axis == 0 ? m_viewBounds.XMin() : m_viewBounds.YMin();
    float contentMin = axis == 0 ? m_contentBounds.XMin() : m_contentBounds.YMin();
    float target = viewMin - value * hidden;
    float delta = target - contentMin;
    // Moves under 0.01 units are dropped, and then the velocity stays as it is.
    if (std::fabs(delta) < 0.01f) return;
    Vector2 p = content->AnchoredPosition();
    p[axis] += delta;
    content->SetAnchoredPosition(p);
    // Inertia would otherwise carry the content away from the requested place.
    m_velocity[axis] = 0;
    UpdateBounds();
}

void ScrollRect::Reflect(FieldVisitor& v) {
    v.Field("m_Content", m_content);
    v.Field("m_Viewport", m_viewport);
    v.Field("m_Horizontal", m_horizontal);
    v.Field("m_Vertical", m_vertical);
    v.Field("m_MovementType", m_movementType);
    v.Field("m_Elasticity", m_elasticity);
    v.Field("m_Inertia", m_inertia);
    v.Field("m_DecelerationRate", m_decelerationRate);
    v.Field("m_ScrollSensitivity", m_scrollSensitivity);
    v.Field("m_HorizontalScrollbar", m_horizontalScrollbar);
    v.Field("m_VerticalScrollbar", m_verticalScrollbar);
    v.Field("m_OnValueChanged", m_onValueChanged);
}

}  // namespace eng
