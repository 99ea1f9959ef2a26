#pragma once
// An on/off control: a tap flips it; its graphic (a checkmark) shows while on.
#include "engine/object/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace eng {

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    bool IsOn() const { return m_isOn; }
    /// Sends the value-changed event when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Graphic* CheckGraphic() const { return m_graphic.Get(); }
    void SetCheckGraphic(Graphic* g);
    UIEvent<bool>& OnValueChanged() { return m_onValueChanged; }

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;
    void OnEnable() override;
    void Reflect(FieldVisitor& v) override;

private:
    void Apply(bool on, bool notify);
    void UpdateGraphic();
    bool m_isOn = true;
    Ref<Graphic> m_graphic;
    UIEvent<bool> m_onValueChanged;
};

}  // namespace eng
