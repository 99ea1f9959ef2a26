#pragma once
// A control that calls its click listeners when tapped (pressed and released on it) or submitted:
// first the calls configured in content ("m_OnClick"), then the listeners added in code.
#include "engine/content/PersistentEvent.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace eng {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    /// button->OnClick().AddListener(Bind(this, &Screen::Close)); RemoveListener with the same.
    UIEvent<>& OnClick() { return m_onClick; }
    /// The calls content configures: "m_OnClick": [{"target": id, "method": "Close"}].
    PersistentEvent<>& OnClickCalls() { return m_onClickCalls; }
    /// Clicks as a tap would, when active and interactable.
    void Press();

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;
    void Reflect(FieldVisitor& v) override;

private:
    UIEvent<> m_onClick;
    PersistentEvent<> m_onClickCalls;
};

}  // namespace eng
