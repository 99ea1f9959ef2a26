#pragma once
// The settings pop-up: sound-effect and haptic toggles (the music toggle is a SoundToggleWidget in
// the same template), the purchase and feedback buttons this build hides, and a close button.
#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "game/presentation/PopUpBase.h"

namespace eng {
class RectTransform;
}

namespace ZDCore::UI {

class UIAnimator;

class PopUpSettings : public PopUpBase {
public:
    static constexpr const char* POPUP_PATH = "Prefabs/Popups/PopUpSettings";
    static constexpr const char* ANIM_SLIDEON = "SlideOn";
    static constexpr const char* ANIM_SLIDEOFF = "SlideOff";
    static constexpr const char* ANIM_ON = "On";
    static constexpr const char* ANIM_OFF = "Off";

    /// Hides the hidden buttons, shows each toggle's state, hides the haptic group without haptics,
    /// and fits the panel to the rows left showing.
    void Start() override;
    /// Sizes the rows' box to its active rows and grows or shrinks the panel by as much, so that a
    /// hidden row leaves no gap (the close button keeps its place at the panel's foot).
    void FitPanelToRows();

    /// Inverts the sound-effects setting and slides its toggle.
    void OnSoundTogglePressed();
    /// Inverts the haptics setting and slides its toggle.
    void OnHapticTogglePressed();
    void OnClosePressed();
    void OnEmailPressed();
    void OnRestorePurchasesPressed();
    void OnPrivacyPolicyPressed() {}

    /// `url` escaped for a link (RFC 3986 unreserved characters kept), with "+" as "%20".
    static std::string MyEscapeURL(const std::string& url);

    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::GameObject> m_restorePurchasesButton;
    eng::Ref<eng::GameObject> m_feedbackButton;
    eng::Ref<eng::GameObject> m_privacyPolicyButton;
    eng::Ref<eng::GameObject> m_hapticToggleGroup;
    eng::Ref<UIAnimator> m_soundToggle;
    eng::Ref<UIAnimator> m_hapticToggle;
    eng::Ref<eng::RectTransform> m_panel;  ///< the card
    eng::Ref<eng::RectTransform> m_rows;   ///< the vertical layout of the setting rows inside it
};

/// Opens the settings pop-up (bound to a button in content).
class SettingsButton : public eng::Behaviour {
public:
    void OnPress();
};

}  // namespace ZDCore::UI
