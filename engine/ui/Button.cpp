#include "engine/ui/Button.h"

namespace eng {

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    m_onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }
void Button::OnSubmit() { Press(); }

}  // namespace eng
