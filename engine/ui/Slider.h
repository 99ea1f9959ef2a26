#pragma once
// A value between a minimum and a maximum, shown by a fill and a handle; dragging or tapping the
// track sets it. The value is always clamped (and rounded with whole numbers).
#include "engine/object/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace eng {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float MinValue() const { return m_minValue; }
    float MaxValue() const { return m_maxValue; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool WholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool on);
    float Value() const { return m_value; }
    /// Clamped to [min, max] (rounded with whole numbers); sends value-changed when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// 0 at the minimum, 1 at the maximum.
    float NormalizedValue() const;
    void SetNormalizedValue(float v);
    Direction GetDirection() const { return m_direction; }
    void SetDirection(Direction d);
    RectTransform* FillRect() const { return m_fillRect.Get(); }
    void SetFillRect(RectTransform* rt);
    RectTransform* HandleRect() const { return m_handleRect.Get(); }
    void SetHandleRect(RectTransform* rt);
    UIEvent<float>& OnValueChanged() { return m_onValueChanged; }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnEnable() override;
    void Reflect(FieldVisitor& v) override;

private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void UpdateDrag(Vector2 screenPoint);
    int Axis() const {
        return (m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft) ? 0 : 1;
    }
    bool Reversed() const {
        return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom;
    }

    float m_minValue = 0, m_maxValue = 1, m_value = 0;
    bool m_wholeNumbers = false;
    Direction m_direction = Direction::LeftToRight;
    Ref<RectTransform> m_fillRect, m_handleRect;
    UIEvent<float> m_onValueChanged;
};

}  // namespace eng

ZD_ENUM(eng::Slider::Direction, LeftToRight, RightToLeft, BottomToTop, TopToBottom)
