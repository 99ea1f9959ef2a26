/*
 * Funnels clicks, submits and setter calls into one state change that shows or hides the check
 * graphic and then notifies listeners unless told not to; clicks and submits need the control
 * enabled and interactable.
 */
#include "engine/ui/Toggle.h"

#include "engine/object/GameObject.h"
#include "engine/ui/Graphic.h"

namespace eng {

void Toggle::SetIsOn(bool on) {
    Apply(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    Apply(on, false);
}

void Toggle::SetCheckGraphic(Graphic* g) {
    m_graphic = g;
    UpdateGraphic();
}

void Toggle::Apply(bool on, bool notify) {
    // An unchanged value stops here, so a listener setting the received value back cannot loop.
    if (m_isOn == on) return;
    m_isOn = on;
    UpdateGraphic();
    if (notify) m_onValueChanged.Invoke(m_isOn);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = m_graphic.Get()) g->SetEnabled(m_isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    UpdateGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
    OnSubmit();
}

void Toggle::OnSubmit() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!m_isOn);
}

void Toggle::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    v.Field("m_IsOn", m_isOn);
    v.Field("m_Graphic", m_graphic);
    v.Field("m_OnValueChanged", m_onValueChanged);
}

}  // namespace eng
