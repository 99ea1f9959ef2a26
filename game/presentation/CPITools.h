#pragma once
// Tools for recording promotional captures, driven by the touch area's presses: a press pauses the scene's
// animators and lifting it plays them again; a hint that plays in on a press and out on a release; a canvas
// that shows a level-complete screen when the capture's level ends. Not part of the shipped flow.
#include <vector>

#include "engine/base/Event.h"
#include "engine/object/Behaviour.h"
#include "engine/object/FrameTask.h"
#include "engine/object/GameObject.h"
#include "engine/object/Ref.h"
#include "game/player/TouchArea.h"
#include "game/util/Subscriptions.h"

namespace eng {
class Animator;
}
namespace ZDCore::UI {
class UIAnimator;
}

/// The capture's level-complete notification.
class CPICompletedEvent : public eng::Behaviour {
public:
    using BasicDelegate = eng::Event<>;
    static inline BasicDelegate CPILevelComplete;
    /// Sends CPILevelComplete when anyone listens.
    static void SendLevelCompleteEvent();
    /// Bound in content.
    void TriggerCompleteEvent() { SendLevelCompleteEvent(); }
};

class CPIAnimationPlayer : public eng::Behaviour {
public:
    /// Collects the animators under m_objects and stops them at once.
    void Awake() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;
    bool Playing() const { return m_playing; }
    bool Enabled() const { return m_enabled; }

    std::vector<eng::Ref<eng::GameObject>> m_objects;
    float m_playStopTime = 0.3f;

    void Press();
    void Release();

private:
    ZDGameplay::Subscriptions m_subscriptions;
    void OnInput(ZDGameplay::TouchArea::PressType press);
    void OnLevelComplete() { m_enabled = false; }
    eng::FrameTask EaseSpeeds(float from, float to, float time);
    std::vector<eng::Ref<eng::Animator>> m_animators;
    bool m_enabled = true;
    bool m_playing = false;
    eng::TaskHandle m_ease;
};

class CPIFTUE : public eng::Behaviour {
public:
    static constexpr const char* ANIM_CPI_FTUE_IN = "CPI_FTUE_In";
    static constexpr const char* ANIM_CPI_FTUE_OUT = "CPI_FTUE_Out";
    void Awake() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<ZDCore::UI::UIAnimator> m_uiAnimator;

private:
    ZDGameplay::Subscriptions m_subscriptions;
    void OnInput(ZDGameplay::TouchArea::PressType press);
    void OnLevelComplete();
};

class CPICanvas : public eng::Behaviour {
public:
    void Awake() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::GameObject> m_levelCompleteScreen;

private:
    ZDGameplay::Subscriptions m_subscriptions;
    void OnLevelComplete();
};
