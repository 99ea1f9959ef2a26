/*
 * Drives an Animator in frames of 0.02 s and reads the outcome from the transforms, the fake
 * graphic's colour and the state info. SetUp builds the hierarchy, then the controller, then the
 * animator, and the tests that need more states or layers extend a copy of that controller and
 * install it with SetController. Requests made through Play and CrossFade are applied at the next
 * advance, so the tests step the engine before they look for the result. The last test needs no
 * engine and pins the name hash.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/AnimatableProperties.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/object/GameObject.h"
#include "engine/base/Time.h"
#include "harness/TestEngine.h"

using namespace eng;

namespace {

// Stands in for a UI graphic: the animator reaches its colour only through the registry.
class FakeGraphic : public Component {
public:
    Color color = Color::white();
};

// SetUp calls this for each test, so within one run the same property name is registered again and
// again, and the registry has to accept that.
void RegisterFakeGraphic() {
    AnimatableProperties::Register<FakeGraphic>(
        "FakeGraphic.color", "rgba",
        [](const FakeGraphic& g, float* o) {
            // The order must match the "rgba" channel string, because a binding such as
            // "FakeGraphic.color.a" picks its slot by that letter.
            o[0] = g.color.r, o[1] = g.color.g, o[2] = g.color.b, o[3] = g.color.a;
        },
        [](FakeGraphic& g, const float* i) { g.color = Color(i[0], i[1], i[2], i[3]); });
}

// A pop-up-like hierarchy: Popup / Panel / Icon, with an animator on Popup.
//   "Idle"  no clip (the default state)
//   "Intro" 0.5 s: Panel x 0 -> 10, Icon euler y 0 -> 90, Icon scale 1 -> 2
//   "Outro" 0.5 s: Panel x 20 -> 30, Panel alpha 1 -> 0
//   "Blink" a clip of zero length
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFakeGraphic();
        root = GameObject::Create("Popup");
        panel = GameObject::Create("Panel", root->GetTransform());
        icon = GameObject::Create("Icon", panel->GetTransform());
        graphic = panel->AddComponent<FakeGraphic>();
        // This is the rest pose the tests look for later. Neither -3 nor 4 lies on a curve of the
        // shared clips, so a restored or untouched value can't be mistaken for an animated one.
        panel->GetTransform()->SetLocalPosition({-3, 4, 0});

        auto c = std::make_shared<AnimatorController>();
        auto& intro = c->AddClip("Intro");
        intro.SetCurve("Panel", "Transform.localPosition.x", AnimationCurve::Linear(0, 0, 0.5f, 10));
        // The x and z angles are held at 0 by curves of their own, so the clip drives all three
        // Euler angles.
        intro.SetCurve("Panel/Icon", "Transform.localEulerAngles.x", AnimationCurve::Constant(0, 0.5f, 0));
        intro.SetCurve("Panel/Icon", "Transform.localEulerAngles.y", AnimationCurve::Linear(0, 0, 0.5f, 90));
        intro.SetCurve("Panel/Icon", "Transform.localEulerAngles.z", AnimationCurve::Constant(0, 0.5f, 0));
        for (const char* axis : {"x", "y", "z"})
            intro.SetCurve("Panel/Icon", std::string("Transform.localScale.") + axis,
                           AnimationCurve::Linear(0, 1, 0.5f, 2));
        auto& outro = c->AddClip("Outro");
        outro.SetCurve("Panel", "Transform.localPosition.x", AnimationCurve::Linear(0, 20, 0.5f, 30));
        outro.SetCurve("Panel", "FakeGraphic.color.a", AnimationCurve::Linear(0, 1, 0.5f, 0));
        // An empty path binds to the animator's own object, here Popup. The single key at time 0
        // is what makes the clip's length zero.
        c->AddClip("Blink").SetCurve("", "Transform.localScale.x", AnimationCurve({Keyframe(0, 1)}));
        auto& base = c->AddLayer("Base");
        // Idle is added first and is the state the animator starts in. The order also fixes the
        // indices: the transition test uses 0 for Idle and 1 for Intro.
        base.AddState("Idle");
        base.AddState("Intro", "Intro");
        base.AddState("Outro", "Outro");
        base.AddState("Blink", "Blink");
        controller = c;

        animator = root->AddComponent<Animator>();
        animator->SetController(controller);
    }

    AnimatorStateInfo Current() const { return animator->GetCurrentAnimatorStateInfo(0); }
    float PanelX() const { return panel->GetTransform()->LocalPosition().x; }

    // As a member the engine is built before SetUp runs, so it exists when the objects are
    // created. Each Step advances 0.02 s, which is 0.04 of a pass through a half-second clip.
    zdtest::TestEngine engine{0.02f};
    // Plain pointers that the fixture never deletes.
    GameObject* root = nullptr;
    GameObject* panel = nullptr;
    GameObject* icon = nullptr;
    FakeGraphic* graphic = nullptr;
    Animator* animator = nullptr;
    // Kept so that tests can copy it and extend the copy.
    std::shared_ptr<AnimatorController> controller;
};

}  // namespace

TEST_F(AnimatorTest, PlayedStateReachesOneAfterItsClipLength) {
    EXPECT_TRUE(Current().IsName("Idle"));
    animator->Play("Intro", 0, 0.0f);
    EXPECT_TRUE(Current().IsName("Idle")) << "a play request shows at the next advance";

    engine.Step(24);
    EXPECT_TRUE(Current().IsName("Intro"));
    // 24 frames are 0.48 s, or 0.96 of the clip, just short of the end. The next frame brings it
    // to 1.
    EXPECT_NEAR(Current().normalizedTime, 24 * 0.02f / 0.5f, 1e-4f);
    EXPECT_LT(Current().normalizedTime, 1.0f);
    engine.Step(1);
    const auto info = Current();
    // Compared with a tolerance because the time is a sum of many float steps.
    EXPECT_NEAR(info.normalizedTime, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_TRUE(info.hasClip);
    EXPECT_FLOAT_EQ(info.clipLength, 0.5f);
    EXPECT_FALSE(info.loop);
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Intro"));
    // The full path puts the layer's name and a dot before the state's name, so its hash differs
    // from the short one.
    EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base.Intro"));

    // A non-looping state keeps counting but holds its last pose.
    engine.Step(10);
    // 35 frames in all make 0.7 s, or 1.4 passes.
    EXPECT_GT(Current().normalizedTime, 1.3f);
    EXPECT_NEAR(PanelX(), 10.0f, 1e-4f);
}

TEST_F(AnimatorTest, CurvesMoveChildTransformsAndOtherStatesShowTheRestPose) {
    // The third argument is a normalized time, so play starts halfway through the clip and the
    // step adds 0.02 / 0.5 = 0.04.
    animator->Play("Intro", 0, 0.5f);
    engine.Step(1);  // 0.5 + 0.04
    Transform* iconTr = icon->GetTransform();
    EXPECT_NEAR(PanelX(), 5.4f, 1e-4f);
    EXPECT_FLOAT_EQ(panel->GetTransform()->LocalPosition().y, 4.0f)
        << "channels without a curve are left alone";
    // At 0.54 of the clip the angle is 90 * 0.54 = 48.6 and the scale is 1 + 0.54.
    EXPECT_NEAR(iconTr->LocalEulerAngles().y, 48.6f, 1e-3f);
    EXPECT_NEAR(iconTr->LocalScale().z, 1.54f, 1e-4f);

    // Idle has no clip to write anything, so the properties Intro had moved must go back to the
    // values they held before animation: x -3, scale 1 and angle 0.
    animator->Play("Idle", 0, 0.0f);
    engine.Step(1);
    EXPECT_NEAR(PanelX(), -3.0f, 1e-5f);
    EXPECT_NEAR(iconTr->LocalScale().x, 1.0f, 1e-5f);
    EXPECT_NEAR(iconTr->LocalEulerAngles().y, 0.0f, 1e-3f);
}

TEST_F(AnimatorTest, RegisteredPropertyDrivesOnlyItsAnimatedChannels) {
    animator->Play("Outro", 0, 0.0f);
    engine.Step(5);  // 0.1 s: alpha 0.8
    EXPECT_NEAR(graphic->color.a, 0.8f, 1e-4f);
    graphic->color.r = 0.25f;  // game code recolours while the fade runs
    engine.Step(5);
    EXPECT_NEAR(graphic->color.a, 0.6f, 1e-4f);
    // The setter writes all four channels at once, so red survives only if the animator passes the
    // graphic's present red along with the new alpha.
    EXPECT_FLOAT_EQ(graphic->color.r, 0.25f);
}

TEST_F(AnimatorTest, CrossFadedStateCountsAsCurrentOnlyOnceTheFadeEnds) {
    animator->Play("Intro", 0, 0.0f);
    engine.Step(25);                        // Intro at its end: x = 10
    animator->CrossFade("Outro", 0.5f, 0);  // half a pass of Intro: 0.25 s
    // The request is still pending here; the fade begins with the next step.
    EXPECT_FALSE(animator->IsInTransition(0));

    engine.Step(1);
    EXPECT_TRUE(Current().IsName("Intro"));
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Outro"));

    engine.Step(5);  // 0.12 s into the fade: blend 0.48 between Intro's 10 and Outro's 22.4
    // Six frames are 0.12 s, so the blend is 0.12 / 0.25 = 0.48. Outro has been running since the
    // fade began and is at 20 + 10 * 0.24 = 22.4, while Intro holds 10, which gives 15.952.
    EXPECT_NEAR(PanelX(), 10.0f + (22.4f - 10.0f) * 0.48f, 1e-3f);
    EXPECT_TRUE(Current().IsName("Intro"));

    engine.Step(7);  // 0.26 s: the fade is over
    EXPECT_TRUE(Current().IsName("Outro"));
    EXPECT_FALSE(animator->IsInTransition(0));
    // Outro's time counts from the start of the fade, not from its end: 13 frames give 0.52.
    EXPECT_NEAR(Current().normalizedTime, 13 * 0.02f / 0.5f, 1e-4f);
    // A hash of 0 stands for no next state.
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).shortNameHash, 0);

    // Asking again for the state being faded to does not restart the fade.
    animator->CrossFade("Intro", 0.5f, 0);
    engine.Step(3);
    animator->CrossFade("Intro", 0.5f, 0);
    // The fade lasts 0.25 s and 13 frames cover 0.26 s. Had the second request restarted it, only
    // 0.2 s would have passed and Outro would still be current.
    engine.Step(10);
    EXPECT_TRUE(Current().IsName("Intro"));
}

TEST_F(AnimatorTest, StatesWithoutAClipOrOfZeroLength) {
    // No clip: nothing to end by length; time runs as a one-second pass.
    animator->Play("Idle", 0, 0.0f);
    engine.Step(10);
    auto info = Current();
    // Both kinds of state report a clipLength of 0, so hasClip is what tells them apart.
    EXPECT_FALSE(info.hasClip);
    EXPECT_FLOAT_EQ(info.clipLength, 0.0f);
    // Ten frames are 0.2 s of the one-second pass.
    EXPECT_NEAR(info.normalizedTime, 0.2f, 1e-5f);

    // A clip of zero length is done at its first advance.
    animator->Play("Blink", 0, 0.0f);
    engine.Step(1);
    info = Current();
    EXPECT_TRUE(info.hasClip);
    EXPECT_FLOAT_EQ(info.clipLength, 0.0f);
    EXPECT_GE(info.normalizedTime, 1.0f);
}

TEST_F(AnimatorTest, SpeedEnabledAndUpdateMode) {
    animator->SetSpeed(2.0f);
    animator->Play("Intro", 0, 0.0f);
    // At double speed 13 frames advance 0.52 s, enough to finish the half-second clip.
    engine.Step(13);
    EXPECT_GE(Current().normalizedTime, 1.0f);

    animator->SetSpeed(1.0f);
    animator->SetEnabled(false);
    const float before = Current().normalizedTime;
    // The request is kept while the animator is disabled. The Update below applies it and advances
    // by one frame, hence 0.04 and not the old time plus a step.
    animator->Play("Intro", 0, 0.0f);
    engine.Step(5);
    EXPECT_FLOAT_EQ(Current().normalizedTime, before) << "a disabled animator does not advance";
    animator->Update(0.02f);  // by hand, enabled or not
    EXPECT_NEAR(Current().normalizedTime, 0.04f, 1e-5f);

    animator->SetEnabled(true);
    Time::SetTimeScale(0.0f);
    engine.Step(5);
    EXPECT_NEAR(Current().normalizedTime, 0.04f, 1e-5f) << "scaled time stands still";
    animator->SetUpdateMode(AnimatorUpdateMode::UNSCALED_TIME);
    engine.Step(5);
    // Five frames of unscaled time add 0.1 s, or 0.2 of the clip, to the 0.04 it stood at.
    EXPECT_NEAR(Current().normalizedTime, 0.24f, 1e-5f);
    // The time scale is global and must be put back for later tests. The checks above are EXPECTs,
    // so a failure among them doesn't skip this line.
    Time::SetTimeScale(1.0f);

    root->SetActive(false);
    // Deactivating the object takes its animator off the system's list, and this was the only one.
    EXPECT_EQ(engine.Get().GetSystem<AnimatorSystem>()->Count(), 0u);
}

TEST_F(AnimatorTest, ParametersDriveTransitionsAndTriggersAreConsumed) {
    // A copy, so the transitions and parameters added here don't touch the fixture's controller.
    auto c = std::make_shared<AnimatorController>(*controller);
    c->AddParameter("Go", AnimatorParameterType::TRIGGER);
    c->AddParameter("Level", AnimatorParameterType::INT);
    auto& states = c->Layers()[0].states;
    // Idle -> Intro on the trigger; Intro -> Outro at its end once Level > 2, with no fade.
    states[0].transitions.push_back({"Intro", {{"Go", AnimatorConditionMode::IF, 0}}, false, 1, 0, 0});
    // The true and the 1 after the conditions make the transition wait for normalized time 1, and
    // the condition must hold as well.
    states[1].transitions.push_back({"Outro", {{"Level", AnimatorConditionMode::GREATER, 2}}, true, 1, 0, 0});
    animator->SetController(c);

    engine.Step(3);
    EXPECT_TRUE(Current().IsName("Idle"));
    animator->SetTrigger("Go");
    engine.Step(1);  // fires after this advance, shows at the next
    // A trigger is cleared by the transition that uses it, and it can be read back through GetBool
    // like a bool.
    EXPECT_FALSE(animator->GetBool(Animator::StringToHash("Go")));
    engine.Step(1);
    EXPECT_TRUE(Current().IsName("Intro"));

    engine.Step(30);
    EXPECT_TRUE(Current().IsName("Intro")) << "past its exit time, still waiting for Level";
    animator->SetInteger("Level", 3);
    // Two steps again: the transition fires after the first and Outro shows at the second.
    engine.Step(2);
    EXPECT_TRUE(Current().IsName("Outro"));
    EXPECT_EQ(animator->GetInteger("Level"), 3);

    // Captured only from here on, so the exact count of 2 covers just the two calls below.
    LogCapture log;
    // Level is an int, so setting it as a float is refused with a warning and the 3 stays.
    animator->SetFloat("Level", 1.0f);
    animator->SetBool("Missing", true);
    EXPECT_EQ(animator->GetInteger("Level"), 3);
    EXPECT_EQ(log.Count(LogType::Warning), 2);
    EXPECT_TRUE(log.Contains("'Missing'"));
}

TEST_F(AnimatorTest, LayersOverrideByWeight) {
    auto c = std::make_shared<AnimatorController>(*controller);
    c->AddClip("Lift").SetCurve("Panel", "Transform.localPosition.x", AnimationCurve::Constant(0, 1, 100));
    auto& top = c->AddLayer("Top");
    // An overriding layer blends from the result below it towards its own value: 10 + (100 - 10) *
    // 0.25 = 32.5.
    top.defaultWeight = 0.25f;
    top.AddState("Lift", "Lift", true);
    animator->SetController(c);

    animator->Play("Intro", 0, 0.0f);
    engine.Step(25);  // base gives 10; the top layer pulls a quarter of the way to 100
    EXPECT_NEAR(PanelX(), 10.0f + 90.0f * 0.25f, 1e-3f);
    // At weight 0 the top layer adds nothing and the base layer's held end pose of 10 shows
    // through.
    animator->SetLayerWeight(1, 0.0f);
    engine.Step(1);
    EXPECT_NEAR(PanelX(), 10.0f, 1e-3f);
    EXPECT_EQ(animator->GetLayerIndex("Top"), 1);
    EXPECT_TRUE(animator->HasState(1, Animator::StringToHash("Lift")));
    // States belong to their layer, so the same name isn't found on the base layer.
    EXPECT_FALSE(animator->HasState(0, Animator::StringToHash("Lift")));
}

TEST_F(AnimatorTest, BadBindingsAndStatesAreReportedAndSkipped) {
    auto c = std::make_shared<AnimatorController>(*controller);
    auto& clip = c->AddClip("Broken");
    // Each of the first three curves fails in its own way: the path finds no child, the property
    // has no channel q, and Icon carries no FakeGraphic. The fourth is good and shows that one bad
    // curve doesn't stop the rest of the clip.
    clip.SetCurve("Nope", "Transform.localPosition.x", AnimationCurve::Linear(0, 0, 1, 1));
    clip.SetCurve("Panel", "Transform.localPosition.q", AnimationCurve::Linear(0, 0, 1, 1));
    clip.SetCurve("Panel/Icon", "FakeGraphic.color.a", AnimationCurve::Linear(0, 0, 1, 1));
    clip.SetCurve("Panel", "Transform.localPosition.y", AnimationCurve::Linear(0, 0, 1, 8));
    c->Layers()[0].AddState("Broken", "Broken");
    c->Layers()[0].AddState("Lost", "NoSuchClip");

    // Must exist before SetController, which is already expected to report the missing clip.
    LogCapture log;
    animator->SetController(c);
    EXPECT_TRUE(log.Contains("unknown clip 'NoSuchClip'"));
    animator->Play("Broken", 0, 0.5f);
    // A failed request must not cancel the pending one for "Broken".
    animator->Play("Nowhere");
    engine.Step(1);
    EXPECT_TRUE(log.Contains("no such child"));
    EXPECT_TRUE(log.Contains("no animatable property"));
    EXPECT_TRUE(log.Contains("no component with that property"));
    EXPECT_TRUE(log.Contains("no state 'Nowhere'"));
    // The good curve still plays.
    EXPECT_TRUE(Current().IsName("Broken"));
    // The clip is one second long, so one frame adds 0.02 to the starting 0.5.
    EXPECT_NEAR(panel->GetTransform()->LocalPosition().y, 8 * 0.52f, 1e-4f);
}

TEST(AnimatorHash, IsCrc32OfTheName) {
    // Stored in content, so these must never change.
    EXPECT_EQ(Animator::StringToHash("Intro"), -607851996);
    // The 32-bit checksum is held as a signed int, so values with the top bit set come out
    // negative.
    EXPECT_EQ(Animator::StringToHash("Outro"), -744698086);
    EXPECT_EQ(Animator::StringToHash("Idle"), 2081823275);
    // An empty name hashes to 0, the same value the state info gives when there is no next state.
    EXPECT_EQ(Animator::StringToHash(""), 0);
}
