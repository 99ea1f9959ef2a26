#pragma once
// The information pop-up ("Prefabs/Popups/InfoPopup"): a title, a message and a close button. The
// facade shows it through Zandro::ShowPopUpInfo once Install has run.
#include <string>

#include "engine/object/Ref.h"
#include "game/presentation/PopUpBase.h"

namespace eng {
class Text;
}

namespace ZDCore::UI {

class PopUpInfo : public PopUpBase {
public:
    static constexpr const char* POPUP_PATH = "Prefabs/Popups/InfoPopup";
    /// What the pop-up says when the caller gives no text.
    static constexpr const char* DEFAULT_BODY = "No internet connection.\nPlease try again later.";

    /// Makes Zandro::ShowPopUpInfo open this pop-up.
    static void Install();
    /// Opens the pop-up with `bodyText` ("" for the default message).
    static PopUpInfo* Show(const Callback& closedCallback, const std::string& bodyText);
    void SetBody(const std::string& text);
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::Text> m_bodyText;
};

}  // namespace ZDCore::UI
