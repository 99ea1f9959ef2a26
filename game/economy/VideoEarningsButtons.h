#pragma once
// The data of a collect / double / triple choice under a reward (each button with its animator,
// text, button and visual). It has no flow of its own: the offline-earnings pop-up pays with
// COLLECT only.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/object/Behaviour.h"
#include "engine/object/FrameTask.h"
#include "engine/object/Ref.h"

namespace ZDCore::UI {
class UIAnimator;
}
namespace eng {
class GameObject;
class Button;
class Text;
}  // namespace eng

namespace ZDGameplay {

class VideoEarningsButtons : public eng::Behaviour {
public:
    enum class ButtonTypePressed { NONE = 0, COLLECT = 1, DOUBLE = 2, TRIPLE = 3 };

    struct ButtonConfig {
        eng::Ref<ZDCore::UI::UIAnimator> m_anim;
        eng::Ref<eng::Text> m_text;
        eng::Ref<eng::Button> m_button;
        eng::Ref<eng::GameObject> m_visual;

        /// False when there is no animator or it cannot play the state.
        bool PlayAnimation(const std::string& name) const;
        void SetVisualActive(bool active) const;
        /// Only when the configuration has a text.
        void SetText(const std::string& text) const;
        void SetInteractable(bool interactable) const;
        void Reflect(eng::FieldVisitor& v);
    };

    ButtonConfig m_doubleButton;
    ButtonConfig m_tripleButton;
    ButtonConfig m_collectButton;
    int64_t m_amount = 0;
    ButtonTypePressed m_rewardPressed = ButtonTypePressed::NONE;
    ButtonTypePressed m_videoRewardTryingToShow = ButtonTypePressed::NONE;
    std::function<void(ButtonTypePressed, int)> m_videoSuccess;
    std::function<void()> m_onAdFailed;
    std::function<void(ButtonTypePressed)> m_onButtonClicked;
    eng::TaskHandle m_delayedCollect;

    /// The configuration of one button kind (COLLECT for NONE).
    ButtonConfig& Config(ButtonTypePressed type);
    void Reflect(eng::FieldVisitor& v) override;
};

}  // namespace ZDGameplay

ZD_ENUM(ZDGameplay::VideoEarningsButtons::ButtonTypePressed, NONE, COLLECT, DOUBLE, TRIPLE)
