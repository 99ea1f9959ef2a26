/*
 * Holds the settings, drag state and cached bounds of a scrolling area. Setters mostly just store
 * their value, and LateUpdate picks it up on its next run; the scrollbar setters also move a
 * listener from the old bar to the new one. Position queries measure the rectangles afresh, so
 * they are right even between two updates. The value-changed event comes from LateUpdate, not from
 * the call that moved the content.
 */
#pragma once
// Moves its content inside a viewport by dragging and the wheel: horizontal and/or vertical, free,
// elastic (springs back past the edges) or clamped, with inertia, and linked scrollbars.
#include "engine/base/Rect.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UIEvent.h"

namespace eng {

class RectTransform;
class Scrollbar;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    // Unrestricted content is never corrected. Elastic content may pass an edge against growing
    // resistance and springs back once released; clamped content stops at the edge.
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* Content() const { return m_content.Get(); }
    // Moves nothing by itself; the next LateUpdate measures the new content and compares it with
    // the stored state.
    void SetContent(RectTransform* rt) { m_content = rt; }
    /// The visible area; its own rectangle when none.
    RectTransform* Viewport() const { return m_viewport.Get(); }
    void SetViewport(RectTransform* rt) { m_viewport = rt; }
    bool Horizontal() const { return m_horizontal; }
    void SetHorizontal(bool on) { m_horizontal = on; }
    bool Vertical() const { return m_vertical; }
    void SetVertical(bool on) { m_vertical = on; }
    MovementType GetMovementType() const { return m_movementType; }
    void SetMovementType(MovementType m) { m_movementType = m; }
    /// Seconds the elastic spring takes to bring the content back.
    float Elasticity() const { return m_elasticity; }
    void SetElasticity(float e) { m_elasticity = e; }
    bool Inertia() const { return m_inertia; }
    void SetInertia(bool on) { m_inertia = on; }
    /// Share of the velocity kept after one second.
    float DecelerationRate() const { return m_decelerationRate; }
    void SetDecelerationRate(float r) { m_decelerationRate = r; }
    /// Canvas units moved per wheel step.
    float ScrollSensitivity() const { return m_scrollSensitivity; }
    void SetScrollSensitivity(float s) { m_scrollSensitivity = s; }
    Vector2 Velocity() const { return m_velocity; }
    // In units per second. It lasts only with inertia: without it, LateUpdate resets each axis
    // that isn't springing back to 0.
    void SetVelocity(Vector2 v) { m_velocity = v; }
    Scrollbar* HorizontalScrollbar() const { return m_horizontalScrollbar.Get(); }
    // Null unlinks the current scrollbar.
    void SetHorizontalScrollbar(Scrollbar* s);
    Scrollbar* VerticalScrollbar() const { return m_verticalScrollbar.Get(); }
    void SetVerticalScrollbar(Scrollbar* s);

    /// 0 shows the left / bottom end of the content, 1 the right / top end.
    Vector2 NormalizedPosition() const {
        return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()};
    }
    void SetNormalizedPosition(Vector2 p);
    float HorizontalNormalizedPosition() const;
    float VerticalNormalizedPosition() const;
    // The two single-axis setters are also the listeners bound to the scrollbars, so their
    // signature has to fit a float event.
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 1); }
    void StopMovement() { m_velocity = {}; }
    // Sent at most once per LateUpdate, with both axes, however many moves came before it. The
    // first update after enabling sends nothing.
    UIEvent<Vector2>& OnValueChanged() { return m_onValueChanged; }
    /// Content and view bounds in the viewport's space (transient).
    Rect ContentBounds() const;
    Rect ViewBounds() const;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Reflect(FieldVisitor& v) override;

private:
    // Unlike Viewport(), which returns null when none is set, this falls back to the component's
    // own RectTransform.
    RectTransform* ViewRect() const;
    // Const because the getters need it; it changes only the mutable bounds.
    void UpdateBounds() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 p);
    // Shared by the scrollbars and the public setters; axis 0 is x and 1 is y.
    void SetNormalizedPositionAxis(float v, int axis);
    void UpdateScrollbars(Vector2 offset);
    // Needs a positive view size; otherwise it returns 0.
    static float RubberDelta(float overStretching, float viewSize);

    Ref<RectTransform> m_content, m_viewport;
    bool m_horizontal = true, m_vertical = true;
    MovementType m_movementType = MovementType::Elastic;
    float m_elasticity = 0.1f;
    bool m_inertia = true;
    float m_decelerationRate = 0.135f;
    float m_scrollSensitivity = 1.0f;
    Ref<Scrollbar> m_horizontalScrollbar, m_verticalScrollbar;
    UIEvent<Vector2> m_onValueChanged;

    // Kept between frames: fed by dragging, used up by inertia and carried through the elastic
    // spring.
    Vector2 m_velocity;
    bool m_dragging = false;
    bool m_scrolling = false;
    // Taken when a drag begins and unchanged until the next one: the pointer in the view's space
    // and the content's anchored position.
    Vector2 m_pointerStartLocalCursor, m_contentStartPosition;
    // A cache that is valid only until the content or the view moves; call UpdateBounds before
    // reading it.
    mutable Rect m_viewBounds, m_contentBounds;
    Vector2 m_prevPosition;
    Rect m_prevViewBounds, m_prevContentBounds;
    // False until the first LateUpdate after enabling has stored the previous values, which mean
    // nothing before that.
    bool m_hasPrev = false;
};

}  // namespace eng

ZD_ENUM(eng::ScrollRect::MovementType, Unrestricted, Elastic, Clamped)
