/*
 * Runs a full-screen fade as a chain of animation states, where each step starts from the end
 * callback of the one before. Play is the link they share: it goes on at once when a state cannot
 * play and drops the rest of the chain when the pop-up is gone. FadeAround uses DoFade for a
 * change that is done within its callback, while FadeAroundStageLoad waits in a frame task for the
 * level. SetFading keeps the per-object flag and the shared count s_running in step.
 */
#include "game/presentation/PopUpFullScreenFade.h"

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "game/core/GameplayEvents.h"
#include "game/presentation/UIAnimator.h"

namespace ZDCore::UI {

PopUpFullScreenFade* PopUpFullScreenFade::FadeAround(Callback afterFadeInCallback,
                                                     Callback finishedCallBack) {
    PopUpFullScreenFade* fade = ShowPopup<PopUpFullScreenFade>(POPUP_PATH);
    if (!fade) {
        if (afterFadeInCallback) afterFadeInCallback();
        if (finishedCallBack) finishedCallBack();
        return nullptr;
    }
    fade->DoFade(std::move(afterFadeInCallback), std::move(finishedCallBack));
    return fade;
}

PopUpFullScreenFade* PopUpFullScreenFade::FadeAroundStageLoad(Callback change) {
    PopUpFullScreenFade* fade = ShowPopup<PopUpFullScreenFade>(POPUP_PATH);
    if (!fade) {
        if (change) change();
        return nullptr;
    }
    // Marks the fade as running through the whole wait, so DoFade on this pop-up is ignored
    // meanwhile.
    fade->SetFading(true);
    fade->m_levelListening.Add(GameplayEvents::LevelGeneratedEvent, eng::Bind(fade, &PopUpFullScreenFade::OnLevelGenerated));
    eng::Ref<PopUpFullScreenFade> self(fade);
    fade->Play(ANIM_FADEIN, [self, change] {
        // Only a level generated after the change is the new one.
        if (PopUpFullScreenFade* f = self.Get()) f->m_levelGenerated = false;
        if (change) change();
        // The pop-up is looked up again because `change` may have destroyed it.
        if (PopUpFullScreenFade* f = self.Get()) f->StartTask(f->FadeOutWhenGenerated());
    });
    return fade;
}

eng::FrameTask PopUpFullScreenFade::FadeOutWhenGenerated() {
    float waited = 0.0f;
    // The flag is tested first, so a level generated within `change` itself costs no wait.
    // Unscaled time keeps the limit running when the game's time scale is zero.
    while (!m_levelGenerated && waited < STAGE_WAIT_SECONDS) {
        co_await eng::NextFrame();
        waited += eng::Time::UnscaledDeltaTime();
    }
    if (!m_levelGenerated)
        eng::Log::Warning("PopUpFullScreenFade: the level was not generated in time; fading out");
    Play(ANIM_FADEOUT, [this] {
        SetFading(false);
        Close();
    });
}

void PopUpFullScreenFade::Awake() {
    // An animator already set is kept; otherwise the one on this object is used.
    if (!m_animator) m_animator = GetComponent<UIAnimator>();
    m_closeSound = false;  // a fade is not a dialog: it closes without the closing click
}

void PopUpFullScreenFade::SetFading(bool on) {
    // Repeated calls change nothing, so each fade adds at most one to s_running and takes off only
    // what it added.
    if (on == m_doingFade) return;
    m_doingFade = on;
    s_running += on ? 1 : -1;
}

void PopUpFullScreenFade::OnDestroy() {
    // A fade destroyed halfway still has to leave s_running, or IsAnyFadeRunning would stay true.
    SetFading(false);
    m_levelListening.Clear();
    PopUpBase::OnDestroy();
}

void PopUpFullScreenFade::Play(const char* state, Callback then) {
    eng::Ref<PopUpFullScreenFade> self(this);
    UIAnimator* animator = m_animator.Get();
    // Callers pass lambdas that capture a bare `this`; the Ref test here is what lets them do so,
    // since `then` is skipped once the object is gone.
    auto guarded = [self, then] {
        if (self && then) then();
    };
    if (animator && animator->PlayAnimation(state, guarded)) return;
    // A fade that cannot animate must still end, or the screen behind it would never come back.
    eng::Log::Warning("PopUpFullScreenFade: cannot play '" + std::string(state) + "'; going on at once");
    guarded();
}

void PopUpFullScreenFade::DoFade(Callback afterFadeInCallback, Callback finishedCallBack) {
    if (m_doingFade) return;
    SetFading(true);
    Play(ANIM_FADEIN, [this, afterFadeInCallback, finishedCallBack] {
        if (afterFadeInCallback) afterFadeInCallback();
        Play(ANIM_FADEOUT, [this, finishedCallBack] {
            if (UIAnimator* animator = m_animator.Get()) animator->PlayAnimation(ANIM_IDLE);
            // Cleared before finishedCallBack, so the callback already sees IsFading as false;
            // Close comes last.
            SetFading(false);
            if (finishedCallBack) finishedCallBack();
            Close();
        });
    });
}

// Leaves the pop-up open and dark, and does not touch the fading flag; DoDownFade is the way back.
void PopUpFullScreenFade::DoUpFade(Callback afterFadeInCallback) {
    Play(ANIM_FADEIN, [afterFadeInCallback] {
        if (afterFadeInCallback) afterFadeInCallback();
    });
}

void PopUpFullScreenFade::DoDownFade(Callback afterFadeInCallback, bool close) {
    Play(ANIM_FADEOUT, [this, afterFadeInCallback, close] {
        if (afterFadeInCallback) afterFadeInCallback();
        if (close)
            Close();
        else
            eng::Object::Destroy(GetGameObject());
    });
}

void PopUpFullScreenFade::Reflect(eng::FieldVisitor& v) {
    v.Field("m_animator", m_animator);
}

}  // namespace ZDCore::UI

ZD_REGISTER_TYPE(ZDCore::UI::PopUpFullScreenFade).Base<ZDCore::UI::PopUpBase>();
