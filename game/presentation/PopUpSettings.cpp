/*
 * Opens on the state the services report and writes each toggle press straight back to them. The
 * pop-up keeps no copy of a setting: the audio and haptics services own them, and a handler reads
 * the current value, inverts it, stores it and then plays the matching slide. Start hides rows
 * before it measures what is left, so the order of its steps matters. Widgets are reached through
 * the references listed in Reflect, any of which may be empty, and the handlers through the names
 * registered at the end.
 */
#include "game/presentation/PopUpSettings.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/presentation/ButtonSound.h"
#include "game/presentation/UIAnimator.h"

namespace ZDCore::UI {
namespace {

// A missing core service counts as being offline.
bool HasInternetAccess() {
    CoreService* core = Umbrella::Core();
    return core && core->HasInternetAccess();
}

// Plays On or Off for the opening look, where the press handlers play SlideOn or SlideOff. A null
// toggle is skipped.
void ShowState(UIAnimator* toggle, bool on) {
    if (toggle) toggle->PlayAnimation(on ? PopUpSettings::ANIM_ON : PopUpSettings::ANIM_OFF);
}

}  // namespace

void PopUpSettings::Start() {
    if (eng::GameObject* b = m_restorePurchasesButton.Get()) b->SetActive(false);
    if (eng::GameObject* b = m_feedbackButton.Get()) b->SetActive(false);
    if (eng::GameObject* b = m_privacyPolicyButton.Get()) b->SetActive(false);
    if (UIAnimator* sound = m_soundToggle.Get()) {
        IAudioService* audio = Umbrella::Audio();
        ShowState(sound, audio && audio->SFXEnabled());
    }
    IHapticsService* haptics = Umbrella::Haptics();
    const bool supported = haptics && haptics->GetSupported();
    // Must come before the ActiveInHierarchy test below, which relies on the group already being
    // hidden when haptics are missing or unsupported.
    if (eng::GameObject* group = m_hapticToggleGroup.Get()) group->SetActive(supported);
    UIAnimator* haptic = m_hapticToggle.Get();
    // A toggle outside its group shows even with no haptics service: it then reads off.
    if (haptic && haptic->GetGameObject()->ActiveInHierarchy()) ShowState(haptic, supported && haptics->GetEnabled());
    // Runs after every SetActive call above, because it measures the rows still showing. A row
    // hidden or shown later needs another call.
    FitPanelToRows();
    PlayButtonSound(ButtonSound::POSITIVE);
}

// Adds up row heights, gaps and padding, then passes the difference from the box's old height on
// to the panel. Rows of 100, 100 and 80 with spacing 10 and padding 20 + 20 need 280 + 20 + 40 =
// 340; a box of 400 gives a change of -60, so a panel of 900 becomes 840. With the rows unchanged,
// a second call finds a change of 0.
void PopUpSettings::FitPanelToRows() {
    eng::RectTransform* panel = m_panel.Get();
    eng::RectTransform* rows = m_rows.Get();
    if (!panel || !rows) return;
    float used = 0.0f;
    int shown = 0;
    const eng::Transform* box = rows->GetTransform();
    for (int i = 0; i < box->ChildCount(); ++i) {
        auto* row = box->GetChild(i)->GetGameObject()->GetComponent<eng::RectTransform>();
        if (!row || eng::LayoutUtility::IgnoresLayout(row)) continue;
        used += row->SizeDelta().y;
        ++shown;
    }
    float spacing = 0.0f;
    float padding = 0.0f;
    if (const auto* layout = rows->GetGameObject()->GetComponent<eng::VerticalLayoutGroup>()) {
        spacing = layout->Spacing();
        padding = static_cast<float>(layout->Padding().top + layout->Padding().bottom);
    }
    // There is one gap fewer than there are rows. The test also keeps an empty box from
    // subtracting a gap.
    if (shown > 1) used += spacing * static_cast<float>(shown - 1);
    used += padding;
    const eng::Vector2 size = rows->SizeDelta();
    // Taken from the old height, so it has to be worked out before the box is resized.
    const float change = used - size.y;
    rows->SetSizeDelta({size.x, used});
    const eng::Vector2 card = panel->SizeDelta();
    panel->SetSizeDelta({card.x, card.y + change});
}

void PopUpSettings::OnSoundTogglePressed() {
    IAudioService* audio = Umbrella::Audio();
    if (!audio) return;
    // The new state comes from the service and not from the toggle's animation, so quick presses
    // mid-slide still alternate correctly.
    const bool on = !audio->SFXEnabled();
    audio->SetSFXEnabled(on);
    if (UIAnimator* toggle = m_soundToggle.Get()) toggle->PlayAnimation(on ? ANIM_SLIDEON : ANIM_SLIDEOFF);
    // Requested after the setting is stored, so the sound for switching effects on is asked for
    // when they are already enabled.
    PlayButtonSound(on ? ButtonSound::POSITIVE : ButtonSound::NEGATIVE);
}

void PopUpSettings::OnHapticTogglePressed() {
    IHapticsService* haptics = Umbrella::Haptics();
    // Without a service the press does nothing at all: no slide and no sound.
    if (!haptics) return;
    const bool on = !haptics->GetEnabled();
    haptics->SetEnabled(on);
    if (UIAnimator* toggle = m_hapticToggle.Get()) toggle->PlayAnimation(on ? ANIM_SLIDEON : ANIM_SLIDEOFF);
    PlayButtonSound(on ? ButtonSound::POSITIVE : ButtonSound::NEGATIVE);
}

void PopUpSettings::OnClosePressed() {
    Close();
    PlayButtonSound(ButtonSound::NEGATIVE);
}

void PopUpSettings::OnEmailPressed() {
    if (!HasInternetAccess()) {
        Zandro::ShowPopUpInfo(nullptr, "");
        PlayButtonSound(ButtonSound::NEGATIVE);
    } else {
        PlayButtonSound(ButtonSound::POSITIVE);
    }
}

void PopUpSettings::OnRestorePurchasesPressed() {
    if (!HasInternetAccess())
        Zandro::ShowPopUpInfo(nullptr, "");
    else
        PlayButtonSound(ButtonSound::POSITIVE);
}

// Works in two passes, with "+" standing for a space in between. A plus in the input has already
// become "%2B" by then, so the second pass cannot mistake it for a space: "a b+c" goes to
// "a+b%2Bc" and then "a%20b%2Bc". Escape a string once only, since "%" itself becomes "%25".
std::string PopUpSettings::MyEscapeURL(const std::string& url) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size() * 3);
    // Unsigned, so that bytes from 0x80 up give table indexes of 0 to 15 and not negative ones.
    // UTF-8 text is escaped byte by byte.
    for (unsigned char c : url) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';  // form escaping writes spaces as "+": replaced below with the rest
        } else {
            out += '%';
            // High four bits first: "/" is 0x2F and gives "%2F".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    std::string result;
    result.reserve(out.size());
    for (char c : out) {
        if (c == '+')
            result += "%20";
        else
            result += c;
    }
    return result;
}

void PopUpSettings::Reflect(eng::FieldVisitor& v) {
    v.Field("m_restorePurchasesButton", m_restorePurchasesButton);
    v.Field("m_feedbackButton", m_feedbackButton);
    v.Field("m_privacyPolicyButton", m_privacyPolicyButton);
    v.Field("m_hapticToggleGroup", m_hapticToggleGroup);
    v.Field("m_soundToggle", m_soundToggle);
    v.Field("m_hapticToggle", m_hapticToggle);
    v.Field("m_panel", m_panel);
    v.Field("m_rows", m_rows);
}

void SettingsButton::OnPress() {
    PopUpBase::ShowPopup<PopUpSettings>(PopUpSettings::POPUP_PATH);
}

}  // namespace ZDCore::UI

// The strings are the names the handlers are looked up by, so a renamed method should keep its
// string or have its users changed too.
ZD_REGISTER_TYPE(ZDCore::UI::PopUpSettings)
    .Base<ZDCore::UI::PopUpBase>()
    .Method("OnSoundTogglePressed", &ZDCore::UI::PopUpSettings::OnSoundTogglePressed)
    .Method("OnHapticTogglePressed", &ZDCore::UI::PopUpSettings::OnHapticTogglePressed)
    .Method("OnClosePressed", &ZDCore::UI::PopUpSettings::OnClosePressed)
    .Method("OnEmailPressed", &ZDCore::UI::PopUpSettings::OnEmailPressed)
    .Method("OnRestorePurchasesPressed", &ZDCore::UI::PopUpSettings::OnRestorePurchasesPressed)
    .Method("OnPrivacyPolicyPressed", &ZDCore::UI::PopUpSettings::OnPrivacyPolicyPressed);
ZD_REGISTER_TYPE(ZDCore::UI::SettingsButton).Method("OnPress", &ZDCore::UI::SettingsButton::OnPress);
