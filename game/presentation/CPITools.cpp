/*
 * Connects three independent components through two shared events, touch input and level
 * completion. CPICompletedEvent raises the completion event, either from code or through the
 * method registered for content. The animation player and the hint listen to both events, while
 * the canvas listens to completion only. Each listener subscribes in Awake and clears its
 * subscriptions in OnDestroy, because the completion event is static and outlives the objects
 * bound to it.
 */
#include "game/presentation/CPITools.h"

#include "engine/anim/Animator.h"
#include "engine/base/Mathf.h"
#include "engine/base/Time.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "game/presentation/UIAnimator.h"

void CPICompletedEvent::SendLevelCompleteEvent() {
    if (!CPILevelComplete.Empty()) CPILevelComplete.Send();
}

// Overlapping entries in m_objects can list an animator twice, which only sets the same speed on
// it twice. The time scale is global, so resetting it here affects the whole game, not just these
// animators.
void CPIAnimationPlayer::Awake() {
    m_subscriptions.Add(CPICompletedEvent::CPILevelComplete, eng::Bind(this, &CPIAnimationPlayer::OnLevelComplete));
    m_subscriptions.Add(ZDGameplay::TouchArea::Input, eng::Bind(this, &CPIAnimationPlayer::OnInput));
    for (const auto& ref : m_objects) {
        eng::GameObject* go = ref.Get();
        if (!go) continue;
        std::vector<eng::Animator*> found;
        go->GetComponentsInChildren<eng::Animator>(found, true);
        for (eng::Animator* a : found) m_animators.emplace_back(a);
    }
    for (auto& a : m_animators)
        if (eng::Animator* animator = a.Get()) animator->SetSpeed(0.0f);
    eng::Time::SetTimeScale(1.0f);
}

void CPIAnimationPlayer::OnDestroy() {
    m_subscriptions.Clear();
}

// Any press type other than DOWN counts as a release.
void CPIAnimationPlayer::OnInput(ZDGameplay::TouchArea::PressType press) {
    if (press == ZDGameplay::TouchArea::PressType::DOWN)
        Press();
    else
        Release();
}

// The running ease is stopped first, since two eases would write different speeds to the same
// animators each frame. After level completion m_enabled is false and input is ignored, though an
// ease already under way still finishes.
void CPIAnimationPlayer::Press() {
    if (!m_enabled) return;
    StopTask(m_ease);
    m_ease = StartTask(EaseSpeeds(1.0f, 0.0f, m_playStopTime));
    m_playing = false;
}

void CPIAnimationPlayer::Release() {
    if (!m_enabled) return;
    StopTask(m_ease);
    m_ease = StartTask(EaseSpeeds(0.0f, 1.0f, m_playStopTime));
    m_playing = true;
}

// Ramps on unscaled time, so the time scale doesn't change its length. With from 1, to 0 and time
// 0.3, the sample at t = 0.15 sets speed 0.5. A time of 0 or less skips the loop, and with it the
// division.
eng::FrameTask CPIAnimationPlayer::EaseSpeeds(float from, float to, float time) {
    float t = 0.0f;
    while (t < time) {
        const float v = eng::Mathf::Lerp(from, to, t / time);
        for (auto& a : m_animators)
            if (eng::Animator* animator = a.Get()) animator->SetSpeed(v);
        co_await eng::NextFrame();
        t += eng::Time::UnscaledDeltaTime();
    }
    // The last sample in the loop falls short of the target, so the exact speed is written here.
    for (auto& a : m_animators)
        if (eng::Animator* animator = a.Get()) animator->SetSpeed(to);
}

void CPIAnimationPlayer::Reflect(eng::FieldVisitor& v) {
    v.Field("m_objects", m_objects);
    v.Field("m_playStopTime", m_playStopTime);
}

// An animator assigned in content wins; otherwise the one on this object is used. The hint plays
// in at once, before any touch.
void CPIFTUE::Awake() {
    if (!m_uiAnimator) m_uiAnimator = GetComponent<ZDCore::UI::UIAnimator>();
    if (auto* a = m_uiAnimator.Get()) a->PlayAnimation(ANIM_CPI_FTUE_IN);
    m_subscriptions.Add(CPICompletedEvent::CPILevelComplete, eng::Bind(this, &CPIFTUE::OnLevelComplete));
    m_subscriptions.Add(ZDGameplay::TouchArea::Input, eng::Bind(this, &CPIFTUE::OnInput));
}

void CPIFTUE::OnInput(ZDGameplay::TouchArea::PressType press) {
    if (auto* a = m_uiAnimator.Get())
        a->PlayAnimation(press == ZDGameplay::TouchArea::PressType::DOWN ? ANIM_CPI_FTUE_IN
                                                                         : ANIM_CPI_FTUE_OUT);
}

void CPIFTUE::OnLevelComplete() {
    GetGameObject()->SetActive(false);
}

void CPIFTUE::OnDestroy() {
    m_subscriptions.Clear();
}

void CPIFTUE::Reflect(eng::FieldVisitor& v) {
    v.Field("m_uiAnimator", m_uiAnimator);
}

// Hidden here whatever state the content saved it in, so that only the completion event reveals
// it.
void CPICanvas::Awake() {
    if (eng::GameObject* screen = m_levelCompleteScreen.Get()) screen->SetActive(false);
    m_subscriptions.Add(CPICompletedEvent::CPILevelComplete, eng::Bind(this, &CPICanvas::OnLevelComplete));
}

void CPICanvas::OnLevelComplete() {
    if (eng::GameObject* screen = m_levelCompleteScreen.Get()) screen->SetActive(true);
}

void CPICanvas::OnDestroy() {
    m_subscriptions.Clear();
}

void CPICanvas::Reflect(eng::FieldVisitor& v) {
    v.Field("m_levelCompleteScreen", m_levelCompleteScreen);
}

ZD_REGISTER_TYPE(CPICompletedEvent).Method("TriggerCompleteEvent", &CPICompletedEvent::TriggerCompleteEvent);
ZD_REGISTER_TYPE(CPIAnimationPlayer);
ZD_REGISTER_TYPE(CPIFTUE);
ZD_REGISTER_TYPE(CPICanvas);
