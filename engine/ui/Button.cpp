/*
 * Routes taps and submits through one gate, so click listeners run only while the button is
 * active, enabled and interactable.
 */
#include "engine/ui/Button.h"

namespace eng {

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    m_onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}
void Button::OnSubmit() {
    Press();
}

void Button::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    v.Field("m_OnClick", m_onClick);
}

}  // namespace eng
