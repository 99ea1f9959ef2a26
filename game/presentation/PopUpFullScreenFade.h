#pragma once
// A full-screen fade as a pop-up: fades in, lets the caller change what is behind it, fades out and
// closes. It draws over the screens (its own canvas sorts above them) and ignores the back action.
//
//   PopUpFullScreenFade::FadeAround([] { GameManager::Instance()->Restart(); });
#include <functional>

#include "engine/object/FrameTask.h"
#include "engine/object/Ref.h"
#include "game/presentation/PopUpBase.h"
#include "game/util/Subscriptions.h"

namespace ZDCore::UI {

class UIAnimator;

class PopUpFullScreenFade : public PopUpBase {
public:
    static constexpr const char* POPUP_PATH = "Prefabs/Popups/PopUpFullScreenFade";
    static constexpr const char* ANIM_IDLE = "Idle";
    static constexpr const char* ANIM_FADEIN = "FadeIn";
    static constexpr const char* ANIM_FADEOUT = "FadeOut";

    /// Shows the fade pop-up and runs DoFade. Without a pop-up (no canvas, no template) both
    /// callbacks run at once, so the change still happens, as a cut. Returns the pop-up or null.
    static PopUpFullScreenFade* FadeAround(Callback afterFadeInCallback, Callback finishedCallBack = {});

    /// For a change that loads a stage: fades in, runs `change`, stays dark until the level is
    /// generated (LevelGeneratedEvent) or STAGE_WAIT_SECONDS of real time have passed, fades out and
    /// closes. Without a pop-up `change` runs at once.
    static PopUpFullScreenFade* FadeAroundStageLoad(Callback change);
    static constexpr float STAGE_WAIT_SECONDS = 10.0f;

    /// "FadeIn", afterFadeInCallback, "FadeOut", then "Idle", finishedCallBack and Close. Ignored
    /// while a fade runs.
    void DoFade(Callback afterFadeInCallback, Callback finishedCallBack = {});
    /// "FadeIn", then the callback.
    void DoUpFade(Callback afterFadeInCallback);
    /// "FadeOut", then the callback; then Close when `close`, else the object is destroyed.
    void DoDownFade(Callback afterFadeInCallback, bool close);
    bool IsFading() const { return m_doingFade; }
    /// Whether any full-screen fade is running now.
    static bool IsAnyFadeRunning() { return s_running > 0; }

    bool AllowHardBackButtonPress() override { return false; }
    void Awake() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<UIAnimator> m_animator;

private:
    /// Plays `state`, then `then`; when the state cannot play, `then` runs at once.
    void Play(const char* state, Callback then);
    void SetFading(bool on);
    void OnLevelGenerated() { m_levelGenerated = true; }
    eng::FrameTask FadeOutWhenGenerated();
    bool m_levelGenerated = false;
    ZDGameplay::Subscriptions m_levelListening;
    bool m_doingFade = false;
    static inline int s_running = 0;
};

}  // namespace ZDCore::UI
