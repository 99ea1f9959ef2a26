/*
 * Takes pop-ups through their life in an engine world stepped by hand: copied from a template
 * under the canvas, counted and announced, then closed by code, by a button or by the back action,
 * and finally destroyed. The fixture supplies a core service, a recording audio service, a canvas
 * and three templates, and collects the shown and closed events. Close and the event handlers take
 * effect within the call, while the object itself goes in a later engine.Step, so tests hold a Ref
 * and check it after stepping. The umbrella and the events outlive a single test, which is why
 * TearDown must undo what SetUp attached.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/input/InputInjector.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/Umbrella.h"
#include "game/presentation/CoreEventHub.h"
#include "game/presentation/PopUpBase.h"
#include "game/presentation/UIAnimator.h"
#include "harness/TestEngine.h"

using namespace eng;
using ZDCore::UI::PopUpBase;

namespace popuptest {
/// A pop-up that refuses the back action.
struct StickyPopUp : PopUpBase {
    // Only the back action is refused; a direct Close still ends this pop-up.
    bool AllowHardBackButtonPress() override { return false; }
};
/// A pop-up with an analytics record.
struct RecordedPopUp : PopUpBase {
    // Opened in Awake, so the record's key can be read as soon as ShowPopup returns, without a
    // step.
    void Awake() override { OpenAnalyticsRecord("info_popup"); }
};
}  // namespace popuptest
// Registration names the base as well as the type. Both test types sit in a named namespace so
// that they can be written here by their qualified names.
ZD_REGISTER_TYPE(popuptest::StickyPopUp).Base<PopUpBase>();
ZD_REGISTER_TYPE(popuptest::RecordedPopUp).Base<PopUpBase>();

namespace {
using popuptest::RecordedPopUp;
using popuptest::StickyPopUp;

/// Records what the pop-ups ask of the sound service.
struct RecordingAudio : ZDCore::IAudioService {
    struct Sfx {
        std::string clip;
        float delay;
        bool force, looping;
        int channel;
        float pitch;
    };
    std::vector<Sfx> played;
    // Keeps the arguments a test may check and drops the function uncalled, so nothing under test
    // may wait for a sound to end.
    void PlaySFX(const std::string& clip, float delay, bool force, bool looping, std::function<void()>,
                 int channel, float pitch) override {
        played.push_back({clip, delay, force, looping, channel, pitch});
    }
    void PlayMusic(const std::string&, float, bool, bool, std::function<void()>, int, float) override {}
    void PlayOneShotSFX(const std::string&, float, int, float) override {}
    void Stop(int) override {}
    void SetChannelVolume(int, float) override {}
    void SetChannelVolumeInTime(int, float, float) override {}
    // Both settings read as on, so a caller that asks before playing still reaches PlaySFX and
    // gets recorded.
    bool SFXEnabled() const override { return true; }
    void SetSFXEnabled(bool) override {}
    bool MusicEnabled() const override { return true; }
    void SetMusicEnabled(bool) override {}
};

class PopUpBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The core service goes in first because SetCanvas below is called on it.
        ZDCore::Umbrella::Instance().InstallCore(std::make_unique<ZDCore::CoreService>(nullptr));
        // Installed by address: the recorder stays a member of the fixture, which reads its list
        // after the pop-up has played.
        ZDCore::Umbrella::Instance().InstallAudio(&audio);
        GameObject* root = GameObject::Create("Canvas");
        canvas = root->AddComponent<Canvas>();
        ZDCore::Umbrella::Core()->SetCanvas(canvas);
        // Templates built in code: plain, and one whose animator knows "Outro" (0.1 s).
        plain = GameObject::Create("Plain");
        plain->AddComponent<PopUpBase>();
        sticky = GameObject::Create("Sticky");
        sticky->AddComponent<StickyPopUp>();
        withOutro = GameObject::Create("WithOutro");
        auto controller = std::make_shared<AnimatorController>();
        // The curve takes the x scale from 1 to 0 in 0.1 s, which is five of the fixture's 0.02 s
        // frames.
        controller->AddClip("Outro").SetCurve("", "Transform.localScale.x",
                                              AnimationCurve::Linear(0, 1, 0.1f, 0));
        auto& layer = controller->AddLayer("Base");
        layer.AddState("Idle");
        layer.AddState("Outro", "Outro");
        withOutro->AddComponent<Animator>()->SetController(controller);
        // The UIAnimator holds a state list of its own besides the controller's states, so the
        // name "Outro" is given to both.
        withOutro->AddComponent<ZDCore::UI::UIAnimator>()->AddState("Outro");
        withOutro->AddComponent<PopUpBase>();
        // Kept as members so that TearDown can remove the very delegates that were added.
        shownHandler = [this](PopUpBase* p) { shown.push_back(p); };
        closedHandler = [this](PopUpBase* p) { closed.push_back(p); };
        ZDCore::CoreEventHub::PopUpShown() += shownHandler;
        ZDCore::CoreEventHub::PopUpClosed() += closedHandler;
    }
    void TearDown() override {
        // The handlers capture the fixture; left on the shared events they would write into
        // vectors that no longer exist when a later test shows a pop-up.
        ZDCore::CoreEventHub::PopUpShown() -= shownHandler;
        ZDCore::CoreEventHub::PopUpClosed() -= closedHandler;
        ZDCore::Umbrella::Instance().Reset();
    }

    // Declared first, so it is built before the other members and destroyed after them; the
    // objects made in SetUp need it running.
    zdtest::TestEngine engine{0.02f};
    RecordingAudio audio;
    Canvas* canvas = nullptr;
    GameObject* plain = nullptr;
    GameObject* sticky = nullptr;
    GameObject* withOutro = nullptr;
    std::vector<PopUpBase*> shown, closed;
    Delegate<PopUpBase*> shownHandler, closedHandler;
};

TEST_F(PopUpBaseTest, ShownUnderTheCanvasOnTopCountedAndAnnounced) {
    // A sibling that is already there gives the order check a meaning: with two children the
    // pop-up must sit at index 1, not merely be alone.
    GameObject::Create("Hud", canvas->GetTransform());
    PopUpBase* p = PopUpBase::ShowPopup<PopUpBase>(plain);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetTransform()->Parent(), canvas->GetTransform());
    EXPECT_EQ(p->GetTransform()->SiblingIndex(), canvas->GetTransform()->ChildCount() - 1);
    EXPECT_TRUE(p->GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
    EXPECT_TRUE(PopUpBase::IsTherePopupActive());
    // No step has run, so the shown event must have fired inside ShowPopup, once.
    EXPECT_EQ(shown, std::vector<PopUpBase*>{p});
}

TEST_F(PopUpBaseTest, WithoutOutroItClosesInTheSameFrameCallbackFirst) {
    int calls = 0;
    // The lambda captures the handle by reference; it is assigned before Close can run the
    // callback, so the check inside sees the live pop-up.
    Ref<PopUpBase> p = PopUpBase::ShowPopup<PopUpBase>(plain, [&] {
        ++calls;
        EXPECT_TRUE(p) << "the callback runs before the pop-up is destroyed";
    });
    p->Close();
    EXPECT_EQ(calls, 1);
    // The object still exists until the next step, so a second Close can reach it. It must add
    // neither a callback nor a sound, which the single recorded entry below confirms.
    p->Close();  // a second press while it goes
    EXPECT_EQ(calls, 1);
    engine.Step();
    EXPECT_FALSE(p);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    EXPECT_EQ(closed.size(), 1u);
    // Asserted rather than expected because the next line indexes the list.
    ASSERT_EQ(audio.played.size(), 1u) << "one closing sound";
    const auto& s = audio.played[0];
    EXPECT_EQ(s.clip, "Audio/ButtonNegative");
    EXPECT_EQ(s.channel, 2);
    EXPECT_TRUE(s.force);
    EXPECT_FALSE(s.looping);
    EXPECT_FLOAT_EQ(s.delay, 0.0f);
    EXPECT_FLOAT_EQ(s.pitch, 1.0f);
}

TEST_F(PopUpBaseTest, TheOutroPlaysBeforeTheCallbackAndTheDestroy) {
    int calls = 0;
    Ref<PopUpBase> p = PopUpBase::ShowPopup<PopUpBase>(withOutro, [&] { ++calls; });
    engine.Step(2);
    p->Close();
    // Three frames are 0.06 s, inside the 0.1 s outro. The ten further frames below bring it to
    // 0.26 s, past the end.
    engine.Step(3);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(p);
    EXPECT_EQ(p->GetComponent<ZDCore::UI::UIAnimator>()->GetCurrentAnim(), "Outro");
    engine.Step(10);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(p);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
}

TEST_F(PopUpBaseTest, AnOutroThatCannotPlayClosesAtOnce) {
    // The state list names "Outro" but the animator is switched off: the request would never end.
    int calls = 0;
    Ref<PopUpBase> p = PopUpBase::ShowPopup<PopUpBase>(withOutro, [&] { ++calls; });
    // With the animator stopped no end of the outro can arrive, so Close has to finish by itself:
    // the callback count is checked before any step.
    p->GetComponent<ZDCore::UI::UIAnimator>()->StopAnimator();
    p->Close();
    EXPECT_EQ(calls, 1);
    engine.Step();
    EXPECT_FALSE(p);
    // Nor can an inactive copy play it; it never woke, and still stops counting when it goes.
    withOutro->SetActive(false);
    p = PopUpBase::ShowPopup<PopUpBase>(withOutro, [&] { ++calls; });
    ASSERT_TRUE(p);
    // Counting is tied to ShowPopup and not to waking, so an inactive copy counts too.
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
    p->Close();
    // The counter is shared with the first half of the test: one call from there and one from this
    // close.
    EXPECT_EQ(calls, 2);
    engine.Step();
    EXPECT_FALSE(p);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
}

TEST_F(PopUpBaseTest, TheCloseButtonClosesTheAnalyticsRecordAsClose) {
    ZDCore::Umbrella::Instance().InstallAnalytics(
        std::make_unique<ZDCore::AnalyticsService>(engine.DataDir()));
    std::vector<std::string> sent;
    Delegate<const std::string&, const std::string&> record =
        [&](const std::string& name, const std::string& params) { sent.push_back(name + " " + params); };
    // Subscribed before the pop-up is shown, so that an event sent too early would also be seen
    // and break the count of one.
    ZDCore::Umbrella::Analytics()->EventSent += record;
    GameObject* templ = GameObject::Create("Recorded");
    templ->AddComponent<RecordedPopUp>();
    RecordedPopUp* p = PopUpBase::ShowPopup<RecordedPopUp>(templ);
    ASSERT_NE(p, nullptr);
    EXPECT_GE(p->AnalyticSchemaKey(), 0);
    // The record is closed within this call: the key falls back to -1 and the event is sent
    // without a step.
    p->OnClosedPopUpPressed();
    EXPECT_EQ(p->AnalyticSchemaKey(), -1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("info_popup"), std::string::npos);
    // The way of closing is part of the parameter's name, with 1 as its value, so the search is
    // for the whole pair.
    EXPECT_NE(sent[0].find("\"closed_Close\":1"), std::string::npos) << sent[0];
}

// A player under two pop-ups is never stuck: each back closes the top one, however the one
// below was opened, and a back pressed while the top one plays its outro closes nothing more.
TEST_F(PopUpBaseTest, EachBackActionClosesTheTopPopUpOnly) {
    Ref<PopUpBase> first = PopUpBase::ShowPopup<PopUpBase>(plain);
    // The count and the top are tracked per copy, so two pop-ups from one template are told apart.
    Ref<PopUpBase> second = PopUpBase::ShowPopup<PopUpBase>(plain);
    EXPECT_EQ(PopUpBase::TopPopup(), second.Get());
    Application::SendBackAction();
    EXPECT_TRUE(second->IsClosing());
    EXPECT_FALSE(first->IsClosing()) << "one back closes one pop-up";
    Application::SendBackAction();  // the same frame: the closing one is still the top
    EXPECT_FALSE(first->IsClosing());
    // The step destroys the second pop-up, and only then does the first become the top that the
    // next back reaches.
    engine.Step();
    ASSERT_FALSE(second);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
    EXPECT_EQ(PopUpBase::TopPopup(), first.Get());
    // The input system raises the back action for Escape and the back key (see InputTest).
    Application::SendBackAction();
    engine.Step();
    EXPECT_FALSE(first);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    EXPECT_EQ(PopUpBase::TopPopup(), nullptr);
    Application::SendBackAction();  // nothing open: nothing happens
}

TEST_F(PopUpBaseTest, ARefusingPopUpOnTopKeepsTheOneBelowOpenUntilItGoes) {
    Ref<PopUpBase> below = PopUpBase::ShowPopup<PopUpBase>(plain);
    Ref<PopUpBase> top = PopUpBase::ShowPopup<StickyPopUp>(sticky);
    Application::SendBackAction();
    engine.Step();
    EXPECT_TRUE(top);
    EXPECT_FALSE(below->IsClosing()) << "the back goes to the top pop-up, which refuses it";
    // Code may close what the back action may not. Once the top one is gone, the same back action
    // reaches the pop-up below.
    top->Close();
    engine.Step();
    Application::SendBackAction();
    engine.Step();
    EXPECT_FALSE(below);
}

TEST_F(PopUpBaseTest, APopUpMayRefuseTheBackAction) {
    Ref<PopUpBase> p = PopUpBase::ShowPopup<StickyPopUp>(sticky);
    Application::SendBackAction();
    engine.Step();
    EXPECT_TRUE(p);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
}

TEST_F(PopUpBaseTest, NothingIsShownOrCountedWithoutCanvasTemplateOrType) {
    // Taken before the failed call, so a copy created and then abandoned would show as a
    // difference.
    const size_t objects = GameObject::All().size();
    ZDCore::Umbrella::Core()->SetCanvas(nullptr);
    EXPECT_EQ(PopUpBase::ShowPopup<PopUpBase>(plain), nullptr);
    EXPECT_EQ(GameObject::All().size(), objects) << "no copy is left outside any canvas";
    ZDCore::Umbrella::Core()->SetCanvas(canvas);
    EXPECT_EQ(PopUpBase::ShowPopup<PopUpBase>("Prefabs/Popups/NoSuchPopup"), nullptr);
    // The template holds a plain PopUpBase, so the request for a StickyPopUp yields null, and the
    // count below stays at 0.
    EXPECT_EQ(PopUpBase::ShowPopup<StickyPopUp>(plain), nullptr) << "shown, but not a pop-up of that type";
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    // A pop-up that was never shown through ShowPopup does not uncount others when it goes.
    Ref<PopUpBase> shownOne = PopUpBase::ShowPopup<PopUpBase>(plain);
    GameObject* stray = GameObject::Create("Stray");
    stray->AddComponent<PopUpBase>();
    // The stray has the component but never raised the count, so its destruction must leave the 1
    // that belongs to shownOne.
    Object::Destroy(stray);
    engine.Step();
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
    EXPECT_TRUE(shownOne);
}

TEST_F(PopUpBaseTest, TheContentTemplatePlaysItsIntroAndItsButtonClosesItThroughTheOutro) {
    int calls = 0;
    Ref<PopUpBase> p = PopUpBase::ShowPopup<PopUpBase>("Prefabs/Popups/InfoPopup", [&] { ++calls; });
    ASSERT_TRUE(p);
    auto* group = p->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // Twenty frames are 0.4 s, enough for the whole fade-in.
    engine.Step(20);
    EXPECT_EQ(p->GetComponent<ZDCore::UI::UIAnimator>()->GetCurrentAnim(), "Intro");
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f) << "faded in after 0.25 s";
    GameObject* close = nullptr;
    // Searches every object by name, so the parent test is needed to pick the button of this copy
    // and not one of the same name elsewhere.
    for (GameObject* go : GameObject::All())
        if (go->Name() == "CloseButton" && go->GetTransform()->IsChildOf(p->GetTransform())) close = go;
    ASSERT_NE(close, nullptr);
    close->GetComponent<Button>()->Press();
    // Five frames are 0.1 s: the fade has begun, but the callback must still wait for its end,
    // which the next twenty frames cover.
    engine.Step(5);
    EXPECT_EQ(calls, 0);
    EXPECT_LT(group->Alpha(), 1.0f) << "fading out";
    engine.Step(20);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(p);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
}

}  // namespace
