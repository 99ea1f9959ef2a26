/*
 * Gives access to three button configurations whose parts are all optional: each helper looks up
 * its reference and does nothing when that part is absent, so a layout may leave out an animator,
 * text, button or visual. Config picks the configuration for a button kind.
 */
#include "game/economy/VideoEarningsButtons.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/presentation/UIAnimator.h"

namespace ZDGameplay {

bool VideoEarningsButtons::ButtonConfig::PlayAnimation(const std::string& name) const {
    ZDCore::UI::UIAnimator* anim = m_anim.Get();
    // A missing animator and a refused state both give false, so the caller can't tell them apart.
    return anim && anim->PlayAnimation(name);
}

void VideoEarningsButtons::ButtonConfig::SetVisualActive(bool active) const {
    if (eng::GameObject* visual = m_visual.Get()) visual->SetActive(active);
}

void VideoEarningsButtons::ButtonConfig::SetText(const std::string& text) const {
    if (eng::Text* t = m_text.Get()) t->SetText(text);
}

void VideoEarningsButtons::ButtonConfig::SetInteractable(bool interactable) const {
    if (eng::Button* b = m_button.Get()) b->SetInteractable(interactable);
}

void VideoEarningsButtons::ButtonConfig::Reflect(eng::FieldVisitor& v) {
    v.Field("m_anim", m_anim);
    v.Field("m_text", m_text);
    v.Field("m_button", m_button);
    v.Field("m_visual", m_visual);
}

VideoEarningsButtons::ButtonConfig& VideoEarningsButtons::Config(ButtonTypePressed type) {
    switch (type) {
        case ButtonTypePressed::DOUBLE: return m_doubleButton;
        case ButtonTypePressed::TRIPLE: return m_tripleButton;
        // COLLECT and NONE both land here, so the returned reference is valid for each kind.
        default: return m_collectButton;
    }
}

void VideoEarningsButtons::Reflect(eng::FieldVisitor& v) {
    // The callbacks and pressed states aren't reflected; code sets them at run time.
    v.Field("m_doubleButton", m_doubleButton);
    v.Field("m_tripleButton", m_tripleButton);
    v.Field("m_collectButton", m_collectButton);
    v.Field("m_amount", m_amount);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::VideoEarningsButtons);
