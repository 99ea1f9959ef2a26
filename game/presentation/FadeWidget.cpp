/*
 * Runs one fade at a time, as up to two parallel tweens: alpha on the canvas group and colour on
 * the background image. Fade cancels what is running, picks ease and duration, activates the
 * object and starts the tweens. A shared completion step then clears the task handles, hides the
 * object after a fade-out and calls the caller's callback.
 */
#include "game/presentation/FadeWidget.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "game/presentation/FrameTaskUtils.h"

namespace ZDCore::UI {

using ZDGameplay::FrameTaskUtils;
using ZDGameplay::ZDEase;

void FadeWidget::Start() {
    m_canvasGroup = GetComponent<eng::CanvasGroup>();
    Fade(m_fadeActionOnStart, {}, ZDEase::Type::NONE, -1);
}

void FadeWidget::StopTweens() {
    StopTask(m_alphaTween);
    StopTask(m_colourTween);
    m_alphaTween = {};
    m_colourTween = {};
}

void FadeWidget::Hide() {
    if (eng::CanvasGroup* group = m_canvasGroup.Get()) group->SetAlpha(0.0f);
    GetGameObject()->SetActive(false);
}

void FadeWidget::Fade(FadeAction action, Callback callback, ZDEase::Type easeType, int timeOverrideMs) {
    StopTweens();
    // Fade can be called before Start has looked up the canvas group, so it is fetched here when
    // missing.
    if (!m_canvasGroup) m_canvasGroup = GetComponent<eng::CanvasGroup>();
    if (action == FadeAction::NOTHING) {
        Hide();
        return;
    }
    const ZDEase::Type ease = easeType == ZDEase::Type::NONE ? m_fadeType : easeType;
    // An override of 0 is a real value and gives 0 seconds, while -1 falls back to m_fadeTimeMs,
    // so 300 becomes 0.3 seconds.
    const float seconds = static_cast<float>(timeOverrideMs >= 0 ? timeOverrideMs : m_fadeTimeMs) / 1000.0f;
    const bool in = action == FadeAction::FADE_IN;
    // An earlier Hide may have deactivated the object, so it is activated before its tasks start.
    GetGameObject()->SetActive(true);

    // The completion step holds a Ref, not a plain this, so it can tell when the widget has gone
    // and do nothing.
    eng::Ref<FadeWidget> self(this);
    // The widget's fade ends with its alpha tween (or its colour tween when there is no canvas group).
    auto finished = [self, in, callback = std::move(callback)] {
        FadeWidget* widget = self.Get();
        if (!widget) return;
        // The handles are cleared before the callback runs. If the callback starts a new fade,
        // clearing them afterwards would lose the new tasks' handles.
        widget->m_alphaTween = {};
        widget->m_colourTween = {};
        if (!in) widget->Hide();
        if (callback) callback();
    };
    eng::CanvasGroup* group = m_canvasGroup.Get();
    eng::UIImage* image = m_backgroundImage.Get();
    const float fromAlpha = in ? 0.0f : 1.0f, toAlpha = in ? 1.0f : 0.0f;
    const eng::Color fromColour = in ? m_transparentColor : m_opaqueColor;
    const eng::Color toColour = in ? m_opaqueColor : m_transparentColor;
    // The colour tween gets the completion step only when there is no canvas group. With both
    // present it would otherwise run twice and call the callback twice.
    if (image)
        m_colourTween = StartTask(FrameTaskUtils::LerpGraphicColour(
            image, fromColour, toColour, seconds, ease, {}, group ? FrameTaskUtils::Callback{} : finished));
    if (group)
        m_alphaTween =
            StartTask(FrameTaskUtils::LerpAlpha(group, fromAlpha, toAlpha, seconds, ease, {}, finished));
    // With nothing to tween, the fade completes at once, inside the call to Fade.
    if (!group && !image) finished();
}

void FadeWidget::OnDestroy() {
    StopTweens();
}

void FadeWidget::Reflect(eng::FieldVisitor& v) {
    v.Field("m_opaqueColor", m_opaqueColor);
    v.Field("m_transparentColor", m_transparentColor);
    v.Field("m_backgroundImage", m_backgroundImage);
    v.Field("m_fadeTimeMs", m_fadeTimeMs);
    v.Field("m_fadeType", m_fadeType);
    v.Field("m_fadeActionOnStart", m_fadeActionOnStart);
}

}  // namespace ZDCore::UI

ZD_REGISTER_TYPE(ZDCore::UI::FadeWidget);
