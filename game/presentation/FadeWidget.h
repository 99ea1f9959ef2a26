#pragma once
// Fades a UI element in or out: its canvas group's alpha, and a background image's colour between
// a transparent and an opaque colour. A fade-out ends with the element hidden.
#include <functional>

#include "engine/base/Color.h"
#include "engine/object/Behaviour.h"
#include "engine/object/FrameTask.h"
#include "engine/object/Ref.h"
#include "game/presentation/ZDEase.h"

namespace eng {
class CanvasGroup;
class UIImage;
}  // namespace eng

namespace ZDCore::UI {

class FadeWidget : public eng::Behaviour {
public:
    enum class FadeAction { NOTHING = 0, FADE_IN = 1, FADE_OUT = 2 };
    using Callback = std::function<void()>;

    /// Takes the canvas group on this object and runs m_fadeActionOnStart.
    void Start() override;
    /// Ease NONE means m_fadeType; timeOverrideMs < 0 means m_fadeTimeMs. A new fade stops the
    /// running one (its callback is not called). NOTHING hides at once (the callback is not called).
    void Fade(FadeAction action, Callback callback = {},
              ZDGameplay::ZDEase::Type easeType = ZDGameplay::ZDEase::Type::NONE, int timeOverrideMs = -1);
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    eng::Color m_opaqueColor = eng::Color::white();
    eng::Color m_transparentColor{1, 1, 1, 0};
    eng::Ref<eng::UIImage> m_backgroundImage;
    int m_fadeTimeMs = 300;
    ZDGameplay::ZDEase::Type m_fadeType = ZDGameplay::ZDEase::Type::LINEAR;
    FadeAction m_fadeActionOnStart = FadeAction::NOTHING;

private:
    void Hide();
    void StopTweens();
    eng::Ref<eng::CanvasGroup> m_canvasGroup;
    eng::TaskHandle m_alphaTween;
    eng::TaskHandle m_colourTween;
};

}  // namespace ZDCore::UI

ZD_ENUM(ZDCore::UI::FadeWidget::FadeAction, NOTHING, FADE_IN, FADE_OUT)
