/*
 * Shows a message pop-up with the caller's text, and registers Show as Zandro's handler so the
 * facade can open it.
 */
#include "game/presentation/PopUpInfo.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/Zandro.h"

namespace ZDCore::UI {

void PopUpInfo::Install() {
    Zandro::s_popUpInfoHandler = [](const std::function<void()>& closed, const std::string& body) {
        Show(closed, body);
    };
}

PopUpInfo* PopUpInfo::Show(const Callback& closedCallback, const std::string& bodyText) {
    PopUpInfo* popup = ShowPopup<PopUpInfo>(POPUP_PATH, closedCallback);
    // ShowPopup returns null when the canvas, template or component is missing, and then there is
    // no text to set; the caller gets the null.
    if (popup) popup->SetBody(bodyText.empty() ? DEFAULT_BODY : bodyText);
    return popup;
}

void PopUpInfo::SetBody(const std::string& text) {
    if (eng::Text* body = m_bodyText.Get()) body->SetText(text);
}

void PopUpInfo::Reflect(eng::FieldVisitor& v) {
    v.Field("m_bodyText", m_bodyText);
}

}  // namespace ZDCore::UI

ZD_REGISTER_TYPE(ZDCore::UI::PopUpInfo).Base<ZDCore::UI::PopUpBase>();
