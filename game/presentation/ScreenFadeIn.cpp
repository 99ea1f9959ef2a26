/*
 * OnEnable sets the starting look and starts Run, which feeds growing times to Apply until the
 * fade is over; OnDisable cuts that short and sets the finished look. Alpha and scale depend on
 * the time alone, so Apply can jump to any moment.
 */
#include "game/presentation/ScreenFadeIn.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Time.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIChanges.h"

namespace ZDCore::UI {

float ScreenFadeIn::AlphaAt(float t, float duration) {
    if (duration <= 0 || t >= duration) return 1.0f;
    // Halfway through, x is 0.5 and the alpha is already 1 - 0.125 = 0.875.
    float x = std::max(t, 0.0f) / duration;
    return 1.0f - (1.0f - x) * (1.0f - x) * (1.0f - x);  // ease out
}

float ScreenFadeIn::CardScaleAt(float t, float duration, float fromScale) {
    if (duration <= 0 || t >= duration) return 1.0f;
    float x = std::max(t, 0.0f) / duration;
    // Ease out with a slight overshoot past 1, settling on exactly 1 at the end.
    const float c1 = 1.70158f, c3 = c1 + 1.0f;
    // At x = 0 this is 1 - c3 + c1 = 0, which gives fromScale. At x = 0.5 it is about 1.088, so a
    // card growing from 0.9 stands at about 1.009.
    float k = 1.0f + c3 * std::pow(x - 1.0f, 3.0f) + c1 * std::pow(x - 1.0f, 2.0f);
    return fromScale + (1.0f - fromScale) * k;
}

void ScreenFadeIn::OnEnable() {
    m_group = GetComponent<eng::CanvasGroup>();
    if (!m_group) m_group = GetGameObject()->AddComponent<eng::CanvasGroup>();
    Apply(0.0f);
    StartTask(Run());
}

void ScreenFadeIn::OnDisable() {
    StopAllTasks();
    Apply(m_fadeTimeMs / 1000.0f);  // shown again later, it starts from its finished look
}

void ScreenFadeIn::Apply(float t) {
    const float duration = m_fadeTimeMs / 1000.0f;
    if (eng::CanvasGroup* group = m_group.Get()) group->SetAlpha(AlphaAt(t, duration));
    if (eng::RectTransform* card = m_card.Get()) {
        float s = CardScaleAt(t, duration, m_cardFromScale);
        card->GetTransform()->SetLocalScale({s, s, 1.0f});
    }
    eng::UIChanges::Mark();
}

eng::FrameTask ScreenFadeIn::Run() {
    const float duration = m_fadeTimeMs / 1000.0f;
    // Unscaled: a paused game still fades its screens in.
    for (float t = 0.0f; t < duration; t += eng::Time::UnscaledDeltaTime()) {
        Apply(t);
        co_await eng::NextFrame{};
    }
    // The loop stops without drawing the end, as frame steps seldom land on it exactly. A duration
    // of 0 skips the loop and comes straight here.
    Apply(duration);
}

void ScreenFadeIn::Reflect(eng::FieldVisitor& v) {
    v.Field("m_fadeTimeMs", m_fadeTimeMs);
    v.Field("m_card", m_card);
    v.Field("m_cardFromScale", m_cardFromScale);
}

}  // namespace ZDCore::UI

ZD_REGISTER_TYPE(ZDCore::UI::ScreenFadeIn);
