/*
 * Exercises the smaller parts of the game's interface in a stepped world: settings and information
 * pop-ups, sound toggles, fades, the splash, arrows to off-screen targets, world labels, shop
 * markers and the typewriter. The fixture installs fake audio and haptics services whose plain
 * fields stand for the saved settings, so a test sets a field, calls a widget's handler and reads
 * the field back. Frames last 0.02 s, and step counts are chosen to fall inside or beyond the
 * durations under test. A derived fixture adds a camera and an indicator layer for targets in the
 * world. TearDown itself resets only the umbrella, so tests that use other singletons or static
 * handlers clear those themselves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Screen.h"
#include "engine/input/InputInjector.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/runtime/Application.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/core/GameplayEvents.h"
#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/core/flow/GameManager.h"
#include "game/economy/ConfigParams.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/ShopUpgradeComponent.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovementBase.h"
#include "game/presentation/AudioAutoButton.h"
#include "game/presentation/FadeWidget.h"
#include "game/presentation/FakeSplashScreen.h"
#include "game/presentation/GameScreenMarkers.h"
#include "game/presentation/InGameRVOfferedAnalyticsButton.h"
#include "game/presentation/OnScreenIndicators.h"
#include "game/presentation/PopUpFullScreenFade.h"
#include "game/presentation/PopUpInfo.h"
#include "game/presentation/PopUpSettings.h"
#include "game/presentation/SoundToggleWidget.h"
#include "game/presentation/TextWriter.h"
#include "game/presentation/UIAnimator.h"
#include "game/presentation/UIFollowWorldSpaceObject.h"
#include "game/presentation/audio/AudioSoundList.h"
#include "harness/TestEngine.h"

using namespace eng;
using namespace ZDCore::UI;

namespace {

/// Settings the widgets change, and the sounds they ask for.
struct FakeAudio : ZDCore::IAudioService {
    // The two settings are separate, so a test can tell a widget that changes both from one that
    // changes music alone.
    bool music = true, sfx = true;
    std::vector<std::string> played;
    // Null unless a test supplies a list; the pointer is borrowed, so the test must clear it
    // before its list goes.
    ZDAudio::AudioSoundList* list = nullptr;
    ZDAudio::AudioSoundList* GetSoundList() const override { return list; }
    // Keeps the clip name alone, in the same list as the one-shot sounds, so Count does not tell
    // the two ways of playing apart. The function argument is never called.
    void PlaySFX(const std::string& clip, float, bool, bool, std::function<void()>, int, float) override {
        played.push_back(clip);
    }
    void PlayMusic(const std::string&, float, bool, bool, std::function<void()>, int, float) override {}
    void PlayOneShotSFX(const std::string& clip, float, int, float) override { played.push_back(clip); }
    void Stop(int) override {}
    void SetChannelVolume(int, float) override {}
    void SetChannelVolumeInTime(int, float, float) override {}
    bool SFXEnabled() const override { return sfx; }
    void SetSFXEnabled(bool on) override { sfx = on; }
    bool MusicEnabled() const override { return music; }
    void SetMusicEnabled(bool on) override { music = on; }
};

struct FakeHaptics : ZDCore::IHapticsService {
    // What the device can do and what the player chose are independent: haptics may be enabled on
    // a device that does not support them.
    bool supported = true, enabled = true;
    void Trigger(int) override {}
    void TriggerBurst(int, float, int, bool) override {}
    bool GetSupported() const override { return supported; }
    bool GetEnabled() const override { return enabled; }
    void SetEnabled(bool on) override { enabled = on; }
};

class WidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& umbrella = ZDCore::Umbrella::Instance();
        umbrella.InstallCore(std::make_unique<ZDCore::CoreService>(nullptr));
        // Both fakes are installed by address and remain members of the fixture, where tests
        // change them directly.
        umbrella.InstallAudio(&audio);
        umbrella.InstallHaptics(&haptics);
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<RectTransform>();
        canvas = root->AddComponent<Canvas>();
        ZDCore::Umbrella::Core()->SetCanvas(canvas);
        // Lays the canvas out at once, so that sizes can be read before the first step.
        Canvas::ForceUpdateCanvases();
    }
    void TearDown() override { ZDCore::Umbrella::Instance().Reset(); }

    /// A camera at the origin looking along +z.
    static Camera* MakeCamera() {
        GameObject* go = GameObject::Create("Main Camera");
        // The tag marks it as the main camera, for code that is handed no camera, such as the
        // static CanvasPosition used below.
        go->SetTag("MainCamera");
        Camera* camera = go->AddComponent<Camera>();
        camera->SetFieldOfView(60);
        return camera;
    }
    int Count(const std::string& clip) const {
        int n = 0;
        // Each comparison adds 0 or 1, so only exact clip names count.
        for (const auto& c : audio.played) n += c == clip;
        return n;
    }

    zdtest::TestEngine engine{0.02f};
    FakeAudio audio;
    FakeHaptics haptics;
    Canvas* canvas = nullptr;
};

// ---- settings

TEST_F(WidgetsTest, SettingsShowTheSavedStatesHideWhatThisBuildLacksAndToggleAtOnce) {
    struct Case {
        bool supported, hapticsOn, sfxOn;
    };
    // The third case has haptics switched on but unsupported: support alone decides whether the
    // row shows, whatever the saved choice is.
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, true}}) {
        SCOPED_TRACE("supported " + std::to_string(c.supported) + " haptics " + std::to_string(c.hapticsOn));
        // Set before the pop-up opens, because the toggles take their first state from the
        // services.
        haptics.supported = c.supported;
        haptics.enabled = c.hapticsOn;
        audio.sfx = c.sfxOn;
        audio.played.clear();
        Ref<PopUpSettings> popup = PopUpBase::ShowPopup<PopUpSettings>(PopUpSettings::POPUP_PATH);
        ASSERT_TRUE(popup);
        // Gives the toggles' animators time to enter their states before the names are read.
        engine.Step(2);
        // These three buttons stay hidden in each case, whatever the haptics and sound settings
        // are.
        EXPECT_FALSE(popup->m_restorePurchasesButton->ActiveSelf());
        EXPECT_FALSE(popup->m_feedbackButton->ActiveSelf());
        EXPECT_FALSE(popup->m_privacyPolicyButton->ActiveSelf());
        EXPECT_EQ(popup->m_soundToggle->GetCurrentAnim(), c.sfxOn ? "On" : "Off");
        EXPECT_EQ(popup->m_hapticToggleGroup->ActiveSelf(), c.supported);
        if (c.supported)
            EXPECT_EQ(popup->m_hapticToggle->GetCurrentAnim(), c.hapticsOn ? "On" : "Off");
        else
            EXPECT_EQ(popup->m_hapticToggle->GetCurrentAnim(), "") << "the hidden toggle is left alone";
        EXPECT_EQ(Count("Audio/ButtonPositive"), 1) << "opening sounds positive";
        // The card fits the rows it shows (music, effects, vibration, ghost, board): a hidden
        // vibration row takes its height and one gap off.
        const float rowsHeight = popup->m_rows->SizeDelta().y;
        const float card = popup->m_panel->SizeDelta().y;
        // Five rows with four gaps make 910 and four rows with three gaps make 720, so losing the
        // vibration row takes off 190: its 150 and one gap of 40.
        EXPECT_FLOAT_EQ(rowsHeight, c.supported ? 150 * 5 + 40 * 4 : 150 * 4 + 40 * 3);
        // The remainder is a constant 520, so the card is 1430 high with the vibration row and
        // 1240 without it.
        EXPECT_FLOAT_EQ(card - rowsHeight, 1280 - 760) << "the title and the close button keep their room";

        // The setting changes inside the call, while the animation follows in later frames. A
        // press plays the sliding state, unlike the plain "On" or "Off" shown at opening.
        popup->OnSoundTogglePressed();
        EXPECT_EQ(audio.sfx, !c.sfxOn);
        engine.Step(2);
        EXPECT_EQ(popup->m_soundToggle->GetCurrentAnim(), !c.sfxOn ? "SlideOn" : "SlideOff");
        // Called in the unsupported case too, where the row is hidden: the handler still inverts
        // the saved setting.
        popup->OnHapticTogglePressed();
        EXPECT_EQ(haptics.enabled, !c.hapticsOn);

        popup->OnClosePressed();
        // Leaves 0.4 s for the closing animation. The pop-up must be gone before the next case, or
        // the count of active ones would carry over.
        engine.Step(20);
        EXPECT_FALSE(popup) << "closed by its button";
        EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    }
}

TEST_F(WidgetsTest, TheMusicToggleFollowsTheMusicSettingAndSwitchesSoundWithIt) {
    GameObject* go = GameObject::Create("Music");
    auto* widget = go->AddComponent<SoundToggleWidget>();
    widget->m_on = GameObject::Create("On", go->GetTransform());
    widget->m_off = GameObject::Create("Off", go->GetTransform());
    // Music starts off with effects on, so the two differ before the first press.
    audio.music = false;
    engine.Step();
    EXPECT_FALSE(widget->m_on->ActiveSelf());
    EXPECT_TRUE(widget->m_off->ActiveSelf());
    // Effects take the new music state instead of flipping on their own: music goes from off to on
    // and effects stay on. Flipping each one would have turned the effects off here.
    widget->OnMusicTooglePressed();
    EXPECT_TRUE(audio.music);
    EXPECT_TRUE(audio.sfx) << "both follow the inverse of the music setting";
    EXPECT_TRUE(widget->m_on->ActiveSelf());
    widget->OnMusicTooglePressed();
    EXPECT_FALSE(audio.music);
    EXPECT_FALSE(audio.sfx);
    // From here music and effects part: both are off, and the press brings back music alone.
    widget->m_musicOnly = true;
    widget->OnMusicTooglePressed();
    EXPECT_TRUE(audio.music);
    EXPECT_FALSE(audio.sfx) << "a music-only toggle leaves the effects alone";
}

// A haptic toggle placed outside its group, on a device with no haptics service: the pop-up opens
// and shows the toggle off.
TEST_F(WidgetsTest, AHapticToggleOutsideItsGroupWithoutHapticsShowsOff) {
    // Must come before the pop-up opens, which then finds no haptics service at all, rather than
    // one that reports no support.
    ZDCore::Umbrella::Instance().InstallHaptics(nullptr);
    Ref<PopUpSettings> popup = PopUpBase::ShowPopup<PopUpSettings>(PopUpSettings::POPUP_PATH);
    ASSERT_TRUE(popup);
    // Moved out of the group so that hiding the group no longer hides the toggle, which must then
    // settle on a state of its own.
    popup->m_hapticToggle->GetTransform()->SetParent(popup->GetTransform(), false);
    engine.Step(2);
    EXPECT_FALSE(popup->m_hapticToggleGroup->ActiveSelf());
    EXPECT_EQ(popup->m_hapticToggle->GetCurrentAnim(), "Off");
    ZDCore::Umbrella::Instance().InstallHaptics(&haptics);
}

TEST_F(WidgetsTest, WithoutInternetTheMailAndRestoreButtonsShowTheInformationPopUpAndBackClosesBoth) {
    int shown = 0;
    // Counts requests instead of opening a pop-up. It captures a local by reference, so it must
    // not stay installed once the test returns.
    Zandro::s_popUpInfoHandler = [&](const std::function<void()>&, const std::string&) { ++shown; };
    Ref<PopUpSettings> popup = PopUpBase::ShowPopup<PopUpSettings>(PopUpSettings::POPUP_PATH);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->GetGameObject()->GetComponentInChildren<NoAdsButton>(true), nullptr)
        << "a build without adverts offers no removing them";
    // No internet access has been set yet, and the core service starts without it, so both buttons
    // ask for the information pop-up.
    popup->OnEmailPressed();
    popup->OnRestorePurchasesPressed();
    EXPECT_EQ(shown, 2);
    ZDCore::Umbrella::Core()->SetInternetAccess(true);
    // Drops the opening sound, so the exact comparison below sees only what the press plays.
    audio.played.clear();
    popup->OnEmailPressed();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(audio.played, std::vector<std::string>{"Audio/ButtonPositive"});

    // As installed in the game: the facade opens the information pop-up with its message, over the
    // settings; the back key closes the information first, then the settings.
    PopUpInfo::Install();
    ZDCore::Umbrella::Core()->SetInternetAccess(false);
    popup->OnEmailPressed();
    std::vector<PopUpInfo*> infos;
    GameObject::FindObjectsOfType<PopUpInfo>(infos);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0]->m_bodyText->GetText(), PopUpInfo::DEFAULT_BODY);
    // The settings and the information pop-up are both open, so the two back actions below have
    // one each to close.
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 2);
    // The handler is static and outlives the fixture; cleared so that it does not reach into later
    // tests.
    Zandro::s_popUpInfoHandler = nullptr;
    eng::Application::SendBackAction();
    // Waits 0.6 s, so the information pop-up has finished its outro and the settings are the top
    // one when the next back comes.
    engine.Step(30);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
    EXPECT_TRUE(popup) << "the settings under it stay";
    eng::Application::SendBackAction();
    engine.Step(30);
    EXPECT_FALSE(popup);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
}

TEST_F(WidgetsTest, EscapedLinksWriteSpacesAndPlusesAsPercentTwenty) {
    // Reserved characters become their hexadecimal codes, such as %3A for the colon and %40 for
    // the at sign, while the dot stays as it is.
    EXPECT_EQ(PopUpSettings::MyEscapeURL("mailto:help@town.example?subject=Town Crunch"),
              "mailto%3Ahelp%40town.example%3Fsubject%3DTown%20Crunch");
    EXPECT_EQ(PopUpSettings::MyEscapeURL("a b"), "a%20b");
    // Form-style escaping writes a space as a plus. Here a space is %20 and a real plus is %2B, so
    // the two cannot be confused when the link is read back.
    EXPECT_EQ(PopUpSettings::MyEscapeURL("a+b"), "a%2Bb") << "a literal plus stays a plus";
    // Letters, digits and the marks - _ . ~ are unreserved in links and pass through unchanged.
    EXPECT_EQ(PopUpSettings::MyEscapeURL("safe-_.~09AZaz"), "safe-_.~09AZaz");
}

TEST_F(WidgetsTest, EveryPressedControlSoundsUnlessTaggedOrEffectsAreOff) {
    // A local that the fake audio borrows through its pointer, hence the reset to null at the end
    // of the test.
    ZDAudio::AudioSoundList sounds;
    sounds.AutoButton.audioClip = "Audio/AutoButton";
    audio.list = &sounds;
    // The taps below are raw presses at a position. The event system and the raycaster turn them
    // into clicks on whatever control lies there.
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    canvas->GetGameObject()->AddComponent<GraphicRaycaster>();
    canvas->GetGameObject()->AddComponent<AudioAutoButton>();
    // Each button is 120 wide and centred 150 to the left or right, covering -210 to -90 or 90 to
    // 210, so a tap in the middle of one cannot hit the other. The image gives the raycast
    // something to hit.
    auto makeButton = [&](const std::string& name, Vector2 at, const std::string& tag) {
        GameObject* go = GameObject::Create(name, canvas->GetTransform());
        auto* rect = go->AddComponent<RectTransform>();
        rect->SetSizeDelta({120, 120});
        rect->SetAnchoredPosition(at);
        go->AddComponent<UIImage>();
        go->AddComponent<Button>();
        if (!tag.empty()) go->SetTag(tag);
        return go;
    };
    GameObject* plain = makeButton("Plain", {-150, 0}, "");
    GameObject* quiet = makeButton("Quiet", {150, 0}, AudioAutoButton::DONT_TRIGGER_AUTO_SOUND_TAG);
    engine.Step();
    // Aims at the middle of the button, found from two opposite corners. Press and release fall in
    // separate frames, so the input is seen going down and then up.
    auto tap = [&](GameObject* go) {
        Vector3 c[4];
        go->GetComponent<RectTransform>()->GetWorldCorners(c);
        const Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        InputInjector::Press(0, at);
        engine.Step();
        InputInjector::Release(0, at);
        engine.Step();
    };
    struct Case {
        GameObject* button;
        bool sfx;
        int sounds;
    };
    // The last case repeats the button that sounded in the first with effects off, so its silence
    // can only come from the setting.
    for (const Case c : {Case{plain, true, 1}, Case{quiet, true, 0}, Case{plain, false, 0}}) {
        SCOPED_TRACE(c.button->Name() + (c.sfx ? " with effects" : " muted"));
        audio.sfx = c.sfx;
        // Counts start afresh for each case; otherwise the first sound would also count in the
        // silent ones.
        audio.played.clear();
        tap(c.button);
        EXPECT_EQ(Count("Audio/AutoButton"), c.sounds);
    }
    audio.list = nullptr;
}

// ---- fades

TEST_F(WidgetsTest, AFadeOutHidesTheWidgetBeforeItsCallbackAndANewFadeReplacesTheOld) {
    GameObject* go = GameObject::Create("Fade", canvas->GetTransform());
    auto* group = go->AddComponent<CanvasGroup>();
    auto* image = go->AddComponent<UIImage>();
    auto* fade = go->AddComponent<FadeWidget>();
    fade->m_backgroundImage = image;
    // 100 ms is five frames, so the two steps after the fade-in starts leave it unfinished.
    fade->m_fadeTimeMs = 100;
    engine.Step();  // first frame: NOTHING hides it
    EXPECT_FALSE(go->ActiveSelf());

    int inCalls = 0;
    // Fading in has to make the hidden object active again within the call, since it was switched
    // off by the first frame.
    fade->Fade(FadeWidget::FadeAction::FADE_IN, [&] { ++inCalls; });
    EXPECT_TRUE(go->ActiveSelf());
    engine.Step(2);
    int outCalls = 0;
    // Starts while the fade-in is under way and takes its place; the replaced callback is dropped,
    // not called early.
    fade->Fade(FadeWidget::FadeAction::FADE_OUT, [&] {
        ++outCalls;
        EXPECT_FALSE(go->ActiveSelf()) << "hidden before the callback";
        EXPECT_EQ(group->Alpha(), 0.0f);
    });
    // Ten frames are 0.2 s, twice the fade time, so the old fade-in would also have had time to
    // report if it were still running.
    engine.Step(10);
    EXPECT_EQ(inCalls, 0) << "the replaced fade-in never finishes";
    EXPECT_EQ(outCalls, 1);
    EXPECT_EQ(image->GetColor(), fade->m_transparentColor);

    // Ends within two frames although m_fadeTimeMs still says 100. The count becomes 1 and not 2
    // because the replaced fade-in never reported.
    fade->Fade(
        FadeWidget::FadeAction::FADE_IN, [&] { ++inCalls; }, ZDGameplay::ZDEase::Type::NONE, 0);
    engine.Step(2);
    EXPECT_EQ(inCalls, 1);
    EXPECT_EQ(group->Alpha(), 1.0f);
    EXPECT_EQ(image->GetColor(), fade->m_opaqueColor);
}

TEST_F(WidgetsTest, DoFadeTwiceRunsOneFadeThatCoversTheChangeThenCloses) {
    Ref<PopUpFullScreenFade> fade =
        PopUpBase::ShowPopup<PopUpFullScreenFade>(PopUpFullScreenFade::POPUP_PATH);
    ASSERT_TRUE(fade);
    int covered = 0, finished = 0;
    // Starts at a value no alpha has, so the check below fails if the callback never ran.
    float alphaWhenCovered = -1.0f;
    CanvasGroup* group = fade->GetComponent<CanvasGroup>();
    fade->DoFade(
        [&] {
            ++covered;
            alphaWhenCovered = group->Alpha();
        },
        [&] { ++finished; });
    // Uses the same counters as the first call, so a second fade, or a second set of callbacks,
    // would show up as 2.
    fade->DoFade([&] { ++covered; }, [&] { ++finished; });
    EXPECT_TRUE(PopUpFullScreenFade::IsAnyFadeRunning());
    // The back action must not close a fade midway, which would lose the change it covers or
    // uncover it too early.
    EXPECT_FALSE(fade->AllowHardBackButtonPress());
    engine.Step(60);
    EXPECT_EQ(covered, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(alphaWhenCovered, 1.0f, 1e-4f) << "the change happens behind a dark screen";
    EXPECT_FALSE(fade) << "closed once faded out";
    EXPECT_EQ(Count("Audio/ButtonNegative"), 0) << "a fade closes without the closing click";
    EXPECT_FALSE(PopUpFullScreenFade::IsAnyFadeRunning());
}

TEST_F(WidgetsTest, AStageFadeStaysDarkUntilTheLevelIsGenerated) {
    int changes = 0;
    Ref<PopUpFullScreenFade> fade = PopUpFullScreenFade::FadeAroundStageLoad([&] { ++changes; });
    ASSERT_TRUE(fade);
    // Sent before the screen is dark and before the change has run, so the fade must not take it
    // as the signal to open.
    GameplayEvents::SendLevelGeneratedEvent();  // an old stage's: does not count
    // Waits 0.6 s: the fade reaches full darkness and runs the change once, then holds there
    // because no new event has come.
    engine.Step(30);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(fade);
    EXPECT_NEAR(fade->GetComponent<CanvasGroup>()->Alpha(), 1.0f, 1e-4f);
    GameplayEvents::SendLevelGeneratedEvent();
    engine.Step(30);
    EXPECT_FALSE(fade);
    // The fade has taken its listener off the static event; one left behind would be called after
    // the pop-up is gone.
    EXPECT_EQ(GameplayEvents::LevelGeneratedEvent.Count(), 0u);
}

TEST_F(WidgetsTest, ThePlaceholderSplashIsOpaqueUntilTheLevelIsGenerated) {
    GameObject* go = GameObject::Create("Splash", canvas->GetTransform());
    auto* group = go->AddComponent<CanvasGroup>();
    // Starts nearly transparent, so the value of 1 below can only have been set by the splash
    // component as it was added.
    group->SetAlpha(0.2f);
    Ref<GameObject> splash = go;
    go->AddComponent<FakeSplashScreen>();
    EXPECT_EQ(group->Alpha(), 1.0f);
    engine.Step(3);
    EXPECT_TRUE(splash);
    GameplayEvents::SendLevelGeneratedEvent();
    // Without a fade-out time one frame after the event is enough for it to go.
    engine.Step();
    EXPECT_FALSE(splash);
    EXPECT_EQ(GameplayEvents::LevelGeneratedEvent.Count(), 0u);

    // With a fade-out it dissolves over the town, letting touches through, and then goes.
    go = GameObject::Create("Splash", canvas->GetTransform());
    group = go->AddComponent<CanvasGroup>();
    splash = go;
    // 300 ms is fifteen frames. The field is set after the component has been created but before
    // the event that starts the fade.
    go->AddComponent<FakeSplashScreen>()->m_fadeOutMs = 300;
    engine.Step(2);
    GameplayEvents::SendLevelGeneratedEvent();
    EXPECT_EQ(group->Alpha(), 1.0f) << "the frame of the event still shows it whole";
    // Touches pass through from the moment of the event, even while the picture is still whole.
    EXPECT_FALSE(group->BlocksRaycasts());
    float last = 1.0f;
    // Eight frames stay inside the fade, so the alpha must fall on each one; the ten that follow
    // make eighteen, or 0.36 s, past its end.
    for (int i = 0; i < 8; ++i) {  // 0.16 s of 0.02 s frames
        engine.Step();
        ASSERT_TRUE(splash);
        EXPECT_LT(group->Alpha(), last);
        last = group->Alpha();
    }
    engine.Step(10);
    EXPECT_FALSE(splash);
    EXPECT_EQ(GameplayEvents::LevelGeneratedEvent.Count(), 0u);
}

// ---- indicators and world labels

class IndicatorsTest : public WidgetsTest {
protected:
    void SetUp() override {
        // The base comes first: it creates the canvas that the layer is parented to.
        WidgetsTest::SetUp();
        camera = MakeCamera();
        layer = GameObject::Create("Indicators", canvas->GetTransform());
        auto* rect = layer->AddComponent<RectTransform>();
        // Fills the canvas, so the layer's size gives the screen edges where arrows are placed.
        rect->Stretch();
        // The pattern for the arrows: each target gets an indicator of its own, which IndicatorOf
        // returns.
        model = GameObject::Create("Arrow");
        model->AddComponent<RectTransform>();
        indicators = layer->AddComponent<OnScreenIndicators>();
        indicators->m_indicatorModel = model;
        Canvas::ForceUpdateCanvases();
    }
    // A bare object in the world, not under the canvas; tests move it in and out of view through
    // its transform.
    Transform* Target(Vector3 at) {
        Transform* t = GameObject::Create("Target")->GetTransform();
        t->SetPosition(at);
        return t;
    }
    Camera* camera = nullptr;
    GameObject* layer = nullptr;
    GameObject* model = nullptr;
    OnScreenIndicators* indicators = nullptr;
};

TEST_F(IndicatorsTest, EnterAndExitAreNotifiedOnceAndOnlyAfterTheTargetWasSeen) {
    struct Log {
        int enter = 0, exit = 0;
    } onScreen, offScreen;
    Transform* seen = Target({0, 0, 10});
    Transform* away = Target({0, 0, -10});  // behind the camera
    OnScreenIndicators::AddTarget(
        seen, [&] { ++onScreen.enter; }, [&] { ++onScreen.exit; });
    OnScreenIndicators::AddTarget(
        away, [&] { ++offScreen.enter; }, [&] { ++offScreen.exit; });
    engine.Step(5);
    EXPECT_EQ(onScreen.enter, 1);
    EXPECT_EQ(onScreen.exit, 0) << "never left";
    EXPECT_EQ(offScreen.enter, 0);
    EXPECT_EQ(offScreen.exit, 0) << "no exit before it was ever seen";
    // The indicator of a visible target exists but is inactive, so IndicatorOf can be used without
    // a null check as long as the target is registered.
    EXPECT_FALSE(indicators->IndicatorOf(seen)->ActiveSelf()) << "hidden while its target shows";
    EXPECT_TRUE(indicators->IndicatorOf(away)->ActiveSelf());

    // The target comes into view, leaves, returns and leaves again. Only the first entry and the
    // first exit are reported, so both counters end at 1 rather than 2.
    away->SetPosition({1, 0, 10});
    engine.Step();
    away->SetPosition({400, 0, 10});
    engine.Step(3);
    away->SetPosition({1, 0, 10});
    engine.Step();
    away->SetPosition({400, 0, 10});
    engine.Step();
    EXPECT_EQ(offScreen.enter, 1);
    EXPECT_EQ(offScreen.exit, 1) << "each notified once";

    // Hides the arrow of a target that is out of view without forgetting the target, so Show can
    // bring it back.
    OnScreenIndicators::Hide();
    engine.Step();
    EXPECT_FALSE(indicators->IndicatorOf(away)->ActiveSelf());
    OnScreenIndicators::Show();
    // Held as a Ref because removing the target destroys the arrow in the next step, and a raw
    // pointer could not tell.
    Ref<GameObject> arrow = indicators->IndicatorOf(away);
    OnScreenIndicators::RemoveTarget(away);
    engine.Step();
    EXPECT_FALSE(arrow);
    EXPECT_FALSE(OnScreenIndicators::HasTarget(away));
}

TEST_F(IndicatorsTest, AnOffScreenTargetIsShownAtTheNearestEdgePointingAtIt) {
    Transform* right = Target({500, 0, 10});
    OnScreenIndicators::AddTarget(right);
    // Arrows move gradually, so 4 s are allowed for this one to settle at the edge.
    engine.Step(200);  // it glides there
    GameObject* arrow = indicators->IndicatorOf(right);
    ASSERT_TRUE(arrow->ActiveSelf());
    const Vector2 size = layer->GetComponent<RectTransform>()->Size();
    const Vector3 p = arrow->GetTransform()->LocalPosition();
    // Local positions are measured from the centre of the layer, so the right edge lies at half
    // the width, less the buffer.
    EXPECT_NEAR(p.x, size.x / 2 - indicators->m_edgeBuffer, 1.0f) << "at the right edge, inside the buffer";
    EXPECT_NEAR(p.y, 0.0f, 1.0f);
    // The arrow points along its own up axis. Turning that axis by the arrow's rotation gives its
    // direction on screen, and an x above 0.99 is within about 8 degrees of straight right.
    const Vector3 up = arrow->GetTransform()->Rotation() * Vector3::up();
    EXPECT_GT(up.x, 0.99f) << "turned to point right";
}

// Two targets off the same side, the skip and the shop say, get two arrows side by side on that
// edge, not one badge over the other; a target off a corner's diagonal gets its arrow on that line.
TEST_F(IndicatorsTest, ArrowsOffTheSameEdgeKeepApartAndEachLiesOnTheLineToItsTarget) {
    Transform* a = Target({500, 0, 10});
    // Both targets lie level with the camera on the same side and differ only in depth, so without
    // spacing their arrows would settle on the same point of the edge.
    Transform* b = Target({500, 0, 11});
    OnScreenIndicators::AddTarget(a);
    OnScreenIndicators::AddTarget(b);
    engine.Step(200);
    const Vector3 pa = indicators->IndicatorOf(a)->GetTransform()->LocalPosition();
    const Vector3 pb = indicators->IndicatorOf(b)->GetTransform()->LocalPosition();
    const Vector2 size = layer->GetComponent<RectTransform>()->Size();
    EXPECT_NEAR(pa.x, size.x / 2 - indicators->m_edgeBuffer, 1.0f);
    EXPECT_NEAR(pb.x, size.x / 2 - indicators->m_edgeBuffer, 1.0f) << "both on the right edge";
    // Both x values are already held to the edge, so the distance has to come from moving the
    // arrows apart along it. One unit of slack allows for the glide.
    EXPECT_GE(Vector2::Distance({pa.x, pa.y}, {pb.x, pb.y}), indicators->m_minSpacing - 1.0f) << "and apart";
}

TEST_F(IndicatorsTest, AWorldLabelSitsOverItsTargetPlusItsOffset) {
    GameObject* label = GameObject::Create("Label", canvas->GetTransform());
    label->AddComponent<RectTransform>();
    auto* follow = label->AddComponent<UIFollowWorldSpaceObject>();
    follow->SetCanvas(canvas);
    Transform* target = Target({0, 0, 10});
    follow->SetTarget(target);
    // The offset is in canvas units, so a target straight ahead puts the label at (0, 40).
    follow->m_offset = {0, 40};
    engine.Step();
    EXPECT_NEAR(label->GetTransform()->LocalPosition().x, 0.0f, 0.5f);
    EXPECT_NEAR(label->GetTransform()->LocalPosition().y, 40.0f, 0.5f);
    target->SetPosition({2, 0, 10});
    engine.Step();
    // Uses the widget's own projection for the expected place. The check on the next line makes
    // sure the target really moved on the canvas, so that a label stuck at the centre could not
    // pass.
    const Vector2 expected = UIFollowWorldSpaceObject::CanvasPosition(canvas, {2, 0, 10}) + Vector2(0, 40);
    EXPECT_GT(expected.x, 10.0f);
    EXPECT_NEAR(label->GetTransform()->LocalPosition().x, expected.x, 0.5f);

    // Kept on screen: a target far off to the right leaves the label at the right edge.
    follow->m_keepOnScreen = true;
    follow->m_screenInsets = {10, 10, 10, 10};
    // The whole label must stay inside, not just its centre: half its width is 50 and the inset is
    // 10, so on a canvas 1000 wide it stops at 500 - 10 - 50 = 440.
    label->GetComponent<RectTransform>()->SetSizeDelta({100, 50});
    target->SetPosition({500, 0, 10});
    engine.Step();
    const float half = canvas->GetComponent<RectTransform>()->Size().x / 2;
    EXPECT_NEAR(label->GetTransform()->LocalPosition().x, half - 10 - 50, 0.5f);
}

TEST_F(IndicatorsTest, TheSkipIsMarkedWhileTheCreatureCarriesRubbleAndPaymentsRiseOverIt) {
    // Both managers are singletons that outlive the fixture, so they are cleared here and again at
    // the end.
    PlayerManager::ResetForTests();
    ZDGameplay::ResourcesManager::ResetForTests();
    // Cash has to be registered before pieces can be paid for or the purchase below can be made.
    ZDGameplay::ResourcesManager::Instance()->RegisterResource(GameManager::PLAYER_CASH);
    Transform* creature = Target({0, 0, 10});
    // The creature counts what it carries; the markers show its count.
    auto* movement = creature->GetGameObject()->AddComponent<PlayerMovementBase>();
    // The markers are given no creature directly; the player manager is where it is made known.
    PlayerManager::Instance()->SetPlayerTransform(creature);
    Transform* skip = Target({300, 0, 10});  // off to the right
    // The markers find the skip by this tag.
    skip->GetGameObject()->SetTag("Skip");
    GameObject* go = GameObject::Create("Markers", layer->GetTransform());
    go->AddComponent<RectTransform>()->Stretch();
    auto* markers = go->AddComponent<GameScreenMarkers>();
    GameObject* label = GameObject::Create("Carried", go->GetTransform());
    label->AddComponent<RectTransform>();
    label->AddComponent<UIFollowWorldSpaceObject>()->SetCanvas(canvas);
    markers->m_carriedText = label->AddComponent<Text>();
    markers->m_carriedLabel = label;
    GameObject* cash = GameObject::Create("Cash", go->GetTransform());
    cash->AddComponent<RectTransform>();
    cash->AddComponent<Text>();
    cash->AddComponent<UIFollowWorldSpaceObject>()->SetCanvas(canvas);
    // Serves as the pattern for the rising payment labels; it stays in the tree and is counted in
    // the final search.
    markers->m_cashLabelModel = cash;

    engine.Step(2);
    EXPECT_EQ(markers->Skip(), skip);
    EXPECT_FALSE(OnScreenIndicators::HasTarget(skip)) << "nothing carried yet";
    EXPECT_FALSE(label->ActiveSelf());
    // Three events make the creature count three pieces. The markers show that count and then
    // point to the skip, which was unmarked while nothing was carried.
    for (int i = 0; i < 3; ++i) GameplayEvents::SendBlockCollectedEvent();
    engine.Step();
    EXPECT_TRUE(OnScreenIndicators::HasTarget(skip));
    EXPECT_TRUE(label->ActiveSelf());
    EXPECT_EQ(markers->m_carriedText->GetText(), "3");

    // Entering this state empties the creature, so the arrow and the carried label go while a
    // payment label appears.
    movement->m_stateMachine.SetState(PlayerMovementBase::States::VOMITING);  // pays the 3 pieces
    engine.Step();
    EXPECT_FALSE(OnScreenIndicators::HasTarget(skip));
    EXPECT_FALSE(label->ActiveSelf());
    std::vector<Text*> texts;
    go->GetComponentsInChildren<Text>(texts);
    bool risen = false;
    // Looks for an active label, since an inactive one with the right text would not be on screen.
    for (Text* t : texts) risen |= t->GetText() == "+3" && t->GetGameObject()->ActiveInHierarchy();
    EXPECT_TRUE(risen) << "a +3 over the skip";
    // Takes cash away, which must not raise a label as a payment does.
    ZDGameplay::ResourcesManager::Instance()->Purchase(GameManager::PLAYER_CASH, 2);
    engine.Step(100);
    // Emptied so that the final count covers this search alone. Inactive texts are included this
    // time, and the two left are the carried label and the cash model.
    texts.clear();
    go->GetComponentsInChildren<Text>(texts, true);
    for (Text* t : texts) EXPECT_NE(t->GetText(), "-2") << "spending shows nothing";
    EXPECT_EQ(texts.size(), 2u) << "the +3 went once it had risen";
    PlayerManager::ResetForTests();
    ZDGameplay::ResourcesManager::ResetForTests();
}

TEST_F(IndicatorsTest, TheShopIsMarkedWhileAnUpgradeIsAffordable) {
    ZDGameplay::ResourcesManager::ResetForTests();
    ZDGameplay::ResourcesManager::Instance()->RegisterResource(GameManager::PLAYER_CASH);
    Transform* shop = Target({-300, 0, 10});
    shop->GetGameObject()->SetTag("Factory");
    // The shop panel and the markers share this parent, so the row lies outside the markers' own
    // subtree.
    GameObject* screen = GameObject::Create("Screen", layer->GetTransform());
    screen->AddComponent<RectTransform>()->Stretch();
    GameObject* panel = GameObject::Create("ShopPanel", screen->GetTransform());
    panel->SetActive(false);  // never opened: its row has not read its costs
    auto* row = GameObject::Create("SpeedRow", panel->GetTransform())->AddComponent<ShopUpgradeComponent>();
    GameObject* go = GameObject::Create("Markers", screen->GetTransform());
    go->AddComponent<RectTransform>()->Stretch();
    auto* markers = go->AddComponent<GameScreenMarkers>();
    engine.Step(2);
    EXPECT_EQ(markers->Shop(), shop);
    EXPECT_FALSE(OnScreenIndicators::HasTarget(shop)) << "no cash";
    const ConfigParams* config = ConfigParams::Instance();
    ASSERT_NE(config, nullptr);
    // Works out the price from the configuration, as the row has never been active. The level is
    // limited to the last entry: with five costs a level of 7 reads index 4.
    const auto& costs = config->CostsOf(row->m_upgradeType);
    const auto level =
        static_cast<size_t>(config->ProgressOf(row->m_upgradeType) * ShopUpgradeComponent::MULTIPLIER_OFFSET);
    const int64_t price = costs[std::min(level, costs.size() - 1)];
    // Puts the balance just below the price; the single unit added next reaches it exactly, so the
    // arrow must appear at equality and not only above it.
    ZDGameplay::ResourcesManager::Instance()->Add(GameManager::PLAYER_CASH, price - 1);
    engine.Step();
    EXPECT_FALSE(OnScreenIndicators::HasTarget(shop)) << "one short";
    ZDGameplay::ResourcesManager::Instance()->Add(GameManager::PLAYER_CASH, 1);
    engine.Step();
    EXPECT_TRUE(OnScreenIndicators::HasTarget(shop)) << "the price in hand";
    ZDGameplay::ResourcesManager::ResetForTests();
}

TEST_F(IndicatorsTest, TheShopkeeperGreetsInATypedBubbleWhenTheShopOpens) {
    Transform* shop = Target({0, 0, 10});
    shop->GetGameObject()->SetTag("Factory");
    GameObject* go = GameObject::Create("Markers", layer->GetTransform());
    go->AddComponent<RectTransform>()->Stretch();
    auto* markers = go->AddComponent<GameScreenMarkers>();
    GameObject* bubble = GameObject::Create("Bubble", go->GetTransform());
    bubble->AddComponent<RectTransform>();
    bubble->AddComponent<UIFollowWorldSpaceObject>()->SetCanvas(canvas);
    GameObject* line = GameObject::Create("Line", bubble->GetTransform());
    auto* text = line->AddComponent<Text>();
    line->AddComponent<ZDGameplay::TextWriter>();
    markers->m_shopBubble = bubble;
    // A single greeting, so the text is known whichever one is picked.
    markers->m_greetings = {"Hi!"};
    // Half a second is 25 frames, fewer than the 30 stepped after the line has been typed.
    markers->m_greetingHoldSeconds = 0.5f;
    engine.Step(2);
    EXPECT_FALSE(bubble->ActiveSelf());
    // The bubble appears and the first letter is typed inside this call, before any step.
    GameplayEvents::SendShopOpenedEvent();
    EXPECT_TRUE(bubble->ActiveSelf());
    EXPECT_EQ(text->GetText(), "H") << "typed a letter a step";
    engine.Step(10);
    EXPECT_EQ(text->GetText(), "Hi!");
    // Three letters sound on the first and third only, which makes two.
    EXPECT_EQ(Count("Audio/Talk"), 2);
    engine.Step(30);
    EXPECT_FALSE(bubble->ActiveSelf()) << "gone a while after the line";
    GameplayEvents::SendShopOpenedEvent();
    // Opened and closed with no frame between, so the bubble must hide at once instead of waiting
    // out its hold time.
    GameplayEvents::SendShopClosedEvent();
    EXPECT_FALSE(bubble->ActiveSelf()) << "and when the shop closes";
}

// ---- typewriter

TEST_F(WidgetsTest, TheTypewriterTypesATaggedPairInOneStepAndTalksEveryOtherLetter) {
    GameObject* go = GameObject::Create("Bubble", canvas->GetTransform());
    auto* text = go->AddComponent<Text>();
    // Old text that the writer must clear as it is created, so it never shows before the first
    // message.
    text->SetText("left over");
    auto* writer = go->AddComponent<ZDGameplay::TextWriter>();
    EXPECT_EQ(text->GetText(), "") << "cleared when created";
    std::vector<std::string> steps;
    bool done = false;
    // The opening tag, its content and the closing tag appear together, so no half-written tag is
    // ever displayed. That gives three steps: the a, the tagged bc, then the d.
    writer->SetText("a<b>bc</b>d", 0.05f, [&] { done = true; });
    // The first step happens inside SetText, so it is recorded before the loop starts.
    steps.push_back(text->GetText());
    for (int i = 0; i < 20 && !done; ++i) {
        engine.Step();
        // A step lasts several frames, so only changes are recorded. The loop's limit of 20 frames
        // keeps a writer that never finishes from hanging the test.
        if (steps.back() != text->GetText()) steps.push_back(text->GetText());
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "a<b>bc</b>", "a<b>bc</b>d"}));
    EXPECT_EQ(Count("Audio/Talk"), 2) << "on the first and third steps";

    // At one second a step the message could not finish by itself here, so the full text comes
    // from FinishMessage.
    writer->SetText("hello", 1.0f);
    writer->FinishMessage();
    EXPECT_EQ(text->GetText(), "hello");
    EXPECT_FALSE(writer->IsTyping());
    // StepLength gives how many characters the next step adds. A tag is taken whole only if rich
    // text is on and its closing tag exists.
    EXPECT_EQ(ZDGameplay::TextWriter::StepLength("<b>open", 0, true), 1u) << "no closing tag: one letter";
    EXPECT_EQ(ZDGameplay::TextWriter::StepLength("<b>x</b>", 0, false), 1u) << "without rich text";
}

}  // namespace
