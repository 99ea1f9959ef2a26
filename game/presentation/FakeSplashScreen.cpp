/*
 * Covers the game with a splash, optionally showing a random tip, until the level-generated event
 * arrives. That event either destroys the object at once or starts a fade task that destroys it at
 * the end. Both paths meet in OnDestroy, which announces the reveal only if m_revealing was set.
 */
#include "game/presentation/FakeSplashScreen.h"

#include <algorithm>

#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/core/GameplayEvents.h"

namespace ZDCore::UI {

void FakeSplashScreen::Awake() {
    m_canvasGroup = GetComponent<eng::CanvasGroup>();
    if (eng::CanvasGroup* group = m_canvasGroup.Get()) group->SetAlpha(1.0f);
    const auto& tips = m_toolTips.toolTips;
    if (eng::Text* text = m_loadingText.Get(); text && !tips.empty()) {
        // With 4 tips, a random value of 0.6 gives index 2; a value of 1.0 would give 4, which the
        // min below brings back to 3.
        const int i = static_cast<int>(eng::Random::Value() * static_cast<float>(tips.size()));
        text->SetText(tips[static_cast<size_t>(std::min<int>(i, static_cast<int>(tips.size()) - 1))]);
    }
    m_subscriptions.Add(GameplayEvents::LevelGeneratedEvent, eng::Bind(this, &FakeSplashScreen::OnLevelGenerated));
}

void FakeSplashScreen::OnLevelGenerated() {
    // Set before either path destroys the object, because OnDestroy reads it; a splash torn down
    // earlier sends no Revealed.
    m_revealing = true;
    eng::CanvasGroup* group = m_canvasGroup.Get();
    // FadeOut uses the group unchecked, so a missing one must take this exit.
    if (m_fadeOutMs <= 0 || !group || !IsActiveAndEnabled()) {
        eng::Object::Destroy(GetGameObject());
        return;
    }
    // A repeated event restarts the fade instead of running two at once.
    StopAllTasks();
    StartTask(FadeOut());
}

eng::FrameTask FakeSplashScreen::FadeOut() {
    eng::CanvasGroup* group = m_canvasGroup.Get();
    group->SetBlocksRaycasts(false);
    const float duration = m_fadeOutMs / 1000.0f;
    // Unscaled, and the first frame of the town still shows the splash whole: no frame in between.
    for (float t = 0.0f; t < duration; t += eng::Time::UnscaledDeltaTime()) {
        // Smoothstep, slow at both ends: x = 0.25 gives alpha of about 0.84, and x = 0.5 gives
        // 0.5.
        float x = t / duration;
        group->SetAlpha(1.0f - x * x * (3.0f - 2.0f * x));
        co_await eng::NextFrame{};
    }
    eng::Object::Destroy(GetGameObject());
}

void FakeSplashScreen::OnDestroy() {
    if (m_revealing) Revealed.Send();
    m_revealing = false;
    m_subscriptions.Clear();
}

void FakeSplashScreen::Reflect(eng::FieldVisitor& v) {
    v.Field("m_loadingText", m_loadingText);
    v.Field("m_toolTips", m_toolTips);
    v.Field("m_fadeOutMs", m_fadeOutMs);
}

}  // namespace ZDCore::UI

ZD_REGISTER_TYPE(ZDCore::UI::FakeSplashScreen);
