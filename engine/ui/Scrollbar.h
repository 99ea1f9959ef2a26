/*
 * Declares a selectable control that is dragged along one axis. The direction decides two things
 * separately: Axis() picks the coordinate and Reversed() the end at which the value is 0. Code
 * that mirrors another state, as ScrollRect does, sets the value without notifying, so that the
 * change isn't sent back to it.
 */
#pragma once
// A handle on a track: its size is the visible share of the content, its value the position (0..1).
#include "engine/object/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace eng {

class RectTransform;

class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
public:
    // The first word names the end where the value is 0. BottomToTop therefore matches ScrollRect,
    // whose vertical 0 is the bottom.
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float Value() const { return m_value; }
    /// Clamped to [0, 1] (and to steps when set); sends value-changed when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float Size() const { return m_size; }
    void SetSize(float s);
    int NumberOfSteps() const { return m_numberOfSteps; }
    // Negative counts become 0; 0 and 1 both mean no steps.
    void SetNumberOfSteps(int n);
    Direction GetDirection() const { return m_direction; }
    void SetDirection(Direction d);
    RectTransform* HandleRect() const { return m_handleRect.Get(); }
    void SetHandleRect(RectTransform* rt);
    UIEvent<float>& OnValueChanged() { return m_onValueChanged; }

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    // Without the threshold the handle follows the pointer from the first small movement.
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnEnable() override;
    void Reflect(FieldVisitor& v) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void DragTo(Vector2 screenPoint);
    // The result indexes Vector2 components: 0 is x, 1 is y.
    int Axis() const {
        return (m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft) ? 0 : 1;
    }
    bool Reversed() const {
        return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom;
    }

    float m_value = 0, m_size = 0.2f;
    int m_numberOfSteps = 0;
    Direction m_direction = Direction::LeftToRight;
    Ref<RectTransform> m_handleRect;
    // Distance from the handle's centre to the point where it was grabbed; zero after a tap on the
    // track.
    Vector2 m_grabOffset;
    UIEvent<float> m_onValueChanged;
};

}  // namespace eng

ZD_ENUM(eng::Scrollbar::Direction, LeftToRight, RightToLeft, BottomToTop, TopToBottom)
