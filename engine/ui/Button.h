#pragma once
// A control that calls its click listeners when tapped (pressed and released on it) or submitted.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace eng {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    /// button->OnClick().AddListener(Bind(this, &Screen::Close)); RemoveListener with the same.
    UIEvent<>& OnClick() { return m_onClick; }
    /// Clicks as a tap would, when active and interactable.
    void Press();

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;
    void Reflect(FieldVisitor& v) override;

private:
    UIEvent<> m_onClick;
};

}  // namespace eng
