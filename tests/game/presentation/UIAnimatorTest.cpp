/*
 * Drives a real animator on a headless engine to check when a requested state starts, when it
 * counts as finished and which callback then runs. The fixture puts an Animator, a UIAnimator and
 * an AnimatorHelper on one object and gives them the same four state names, because requests are
 * made by name. A test then issues its requests and steps 0.02 s frames, so time in the checks is
 * a frame count.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "game/presentation/AnimatorHelper.h"
#include "game/presentation/UIAnimator.h"
#include "harness/TestEngine.h"

using namespace eng;

namespace {

// Idle (no clip), Intro and Outro (0.1 s each), Press (a clip of zero length).
std::shared_ptr<AnimatorController> MakeController() {
    auto c = std::make_shared<AnimatorController>();
    // Intro raises local x from 0 to 1 and Outro lowers it again, each over 0.1 s, which is five
    // frames at the fixture's frame time.
    c->AddClip("Intro").SetCurve("", "Transform.localPosition.x", AnimationCurve::Linear(0, 0, 0.1f, 1));
    c->AddClip("Outro").SetCurve("", "Transform.localPosition.x", AnimationCurve::Linear(0, 1, 0.1f, 0));
    c->AddClip("Press").SetCurve("", "Transform.localScale.x", AnimationCurve({Keyframe(0, 1)}));
    auto& base = c->AddLayer("Base");
    base.AddState("Idle");
    base.AddState("Intro", "Intro");
    base.AddState("Outro", "Outro");
    base.AddState("Press", "Press");
    return c;
}

class UIAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* go = GameObject::Create("popup");
        animator = go->AddComponent<Animator>();
        animator->SetController(MakeController());
        ui = go->AddComponent<ZDCore::UI::UIAnimator>();
        for (const char* s : {"Idle", "Intro", "Outro", "Press"}) ui->AddState(s);
        helper = go->AddComponent<AnimatorHelper>();
        helper->SetStates({"Idle", "Intro", "Outro", "Press"});
        // One frame passes before a test body starts, so the frame counts in the tests begin after
        // the components' first frame.
        engine.Step();
    }
    // Built with the fixture, before SetUp creates objects in it. The pointers below do not own
    // what they point to.
    zdtest::TestEngine engine{0.02f};
    Animator* animator = nullptr;
    ZDCore::UI::UIAnimator* ui = nullptr;
    AnimatorHelper* helper = nullptr;
};

TEST_F(UIAnimatorTest, AStateFinishesByItsTimeAndItsCallbackRunsOnce) {
    int done = 0;
    ui->PlayAnimation("Intro", [&] { ++done; });
    // Three frames are 0.06 s of a 0.1 s clip, so it is still running. Six more reach 0.18 s, past
    // its end, and the last five would expose a repeated callback.
    engine.Step(3);
    EXPECT_EQ(ui->GetCurrentAnim(), "Intro");
    EXPECT_EQ(done, 0);
    engine.Step(6);
    EXPECT_EQ(done, 1);
    engine.Step(5);
    EXPECT_EQ(done, 1);
}

TEST_F(UIAnimatorTest, UnknownStatesAndCheckIsPlayingFirstChangeNothing) {
    int done = 0;
    // The steps of 1, 10 and 100 differ so that the sum tells which callbacks ran: 10 can only
    // mean the first Intro request alone.
    ui->PlayAnimation("Missing", [&] { ++done; });
    ui->PlayAnimation("Intro", [&] { done += 10; });
    engine.Step(2);
    ui->PlayAnimation("Intro", [&] { done += 100; }, 0.0f, true);  // already current: ignored
    engine.Step(8);
    EXPECT_EQ(done, 10) << "the first callback is kept and runs once";
}

TEST_F(UIAnimatorTest, ACrossFadedStateStartsWhenTheAnimatorReportsItAndEndsWhenReplaced) {
    int introDone = 0, outroDone = 0;
    ui->PlayAnimation("Intro", [&] { ++introDone; });
    engine.Step(2);
    ui->PlayAnimation("Outro", [&] { ++outroDone; }, 0.0f, false, 0.5f);
    // One frame in, the fade is still under way. After 21 frames (0.42 s) Outro is both current
    // and finished.
    engine.Step();
    EXPECT_EQ(ui->GetCurrentAnim(), "Intro") << "not current until the fade is done";
    engine.Step(20);
    EXPECT_EQ(ui->GetCurrentAnim(), "Outro");
    EXPECT_EQ(outroDone, 1);
    EXPECT_EQ(introDone, 0) << "the replaced request's callback was replaced with the new one";
}

TEST_F(UIAnimatorTest, AZeroLengthClipEndsAtOnceAndNoClipNeverEndsByLength) {
    int press = 0, idle = 0;
    helper->Play("Press", [&] { ++press; });
    // Checked after three frames, so the test fixes that the callback ran once within 0.06 s, not
    // on which frame.
    engine.Step(3);
    EXPECT_EQ(press, 1);
    helper->Play("Idle", [&] { ++idle; }, 0.0f, false, 0.0f, 0);
    engine.Step(3);
    EXPECT_EQ(helper->GetCurrentStateName(0), "Idle");
    EXPECT_EQ(idle, 0) << "a state without a clip has not finished after 0.06 s";
}

}  // namespace

namespace {

TEST_F(UIAnimatorTest, ARelativeStateMovesFromWhereTheElementWasAndStopsWithItsAnimator) {
    // The flag belongs to the state's own record, so it must be set before that state is played.
    ui->GetAnimStateFromAnimationName("Intro")->isPositionRelative = true;
    Transform* t = ui->GetTransform();
    t->SetLocalPosition({5, 0, 0});
    EXPECT_FALSE(ui->PlayAnimation("Missing"));
    EXPECT_TRUE(ui->PlayAnimation("Intro"));
    engine.Step(10);
    EXPECT_NEAR(t->LocalPosition().x, 6.0f, 1e-4) << "the clip's end (1) from where it was placed (5)";
    ui->StopAnimator();
    // A pose written without the offset would put x back at 1, and an offset added again would
    // push it past 6.
    engine.Step(3);
    EXPECT_NEAR(t->LocalPosition().x, 6.0f, 1e-4) << "no pose written, no offset added again";
}

}  // namespace
