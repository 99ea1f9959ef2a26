#include "engine/ui/Button.h"
#include "engine/content/TypeRegistry.h"

ZD_REGISTER_TYPE(eng::Button);

namespace eng {

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    m_onClickCalls.Invoke();
    m_onClick.Invoke();
}

void Button::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    v.Field("m_OnClick", m_onClickCalls);
}

void Button::OnPointerClick(PointerEventData&) { Press(); }
void Button::OnSubmit() { Press(); }

}  // namespace eng
