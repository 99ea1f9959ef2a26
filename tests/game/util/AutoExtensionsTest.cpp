/*
 * Runs the tween helpers on a headless engine and checks their timing, end values, callbacks and
 * handles. Each started tween lives on one shared FrameTaskHelper host, which is also where a
 * handle is stopped. Frames last 0.25 s, so a tween's progress can be counted in quarters.
 */
#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "game/util/AutoExtensions.h"
#include "harness/TestEngine.h"

namespace {

using eng::Vector3;
using ZDGameplay::AutoExtensions;
using ZDGameplay::ZDEase;

class AutoExtensionsTest : public ::testing::Test {
protected:
    // The host is shared state that outlives a single test, so it is reset on both sides. TearDown
    // runs while the engine member still exists.
    void SetUp() override { FrameTaskHelper::ResetForTests(); }
    void TearDown() override { FrameTaskHelper::ResetForTests(); }
    // A quarter second is exact in binary floating point, so summed frame times carry no rounding
    // error.
    zdtest::TestEngine engine{0.25f};
};

TEST_F(AutoExtensionsTest, TweensRunOnTheSharedHostWithTheRoutinesTiming) {
    eng::Transform* target = eng::GameObject::Create("Target")->GetTransform();
    int done = 0;
    engine.Step();  // a frame's delta to take
    eng::TaskHandle h = AutoExtensions::AutoMoveTo(target, {0, 0, 0}, {4, 0, 0}, 1.0f, ZDEase::Type::LINEAR,
                                                   {}, [&] { ++done; });
    EXPECT_TRUE(h);
    ASSERT_TRUE(FrameTaskHelper::Exist());
    EXPECT_NEAR(target->Position().x, 1.0f, 1e-5) << "the first step runs at once, a frame's delta in";
    EXPECT_TRUE(FrameTaskHelper::Instance()->GetGameObject()->SceneId() == eng::GameObject::PERSISTENT_SCENE)
        << "the host survives scene loads";
    engine.Step(5);  // 0.5, 0.75, 1.0, 1.0, then the exact target and the callback
    EXPECT_EQ(done, 1);
    EXPECT_EQ(target->Position(), Vector3(4, 0, 0));
}

TEST_F(AutoExtensionsTest, TheHandleStopsATweenAndCurvesAndTargetsOfEveryKindRun) {
    eng::Transform* t = eng::GameObject::Create("T")->GetTransform();
    int done = 0;
    eng::TaskHandle scale =
        AutoExtensions::AutoScaleTo(t, Vector3::one(), {3, 3, 3}, 1.0f,
                                    static_cast<const eng::AnimationCurve*>(nullptr), {}, [&] { ++done; });
    engine.Step();
    FrameTaskHelper::Instance()->Stop(scale);
    // Read after the stop, so six more frames, longer than the whole tween, must leave this value
    // untouched.
    const Vector3 stoppedAt = t->LocalScale();
    engine.Step(6);
    EXPECT_EQ(t->LocalScale(), stoppedAt);
    EXPECT_EQ(done, 0) << "a stopped tween never calls back";

    auto* ui = eng::GameObject::Create("Ui");
    auto* image = ui->AddComponent<eng::UIImage>();
    auto* group = ui->AddComponent<eng::CanvasGroup>();
    float lastValue = -1;
    AutoExtensions::AutoLerpColourTo(image, eng::Color::white(), eng::Color(1, 0, 0, 1), 0.5f);
    AutoExtensions::AutoLerpAlphaTo(group, 1.0f, 0.0f, 0.5f, ZDEase::Type::IN_QUAD);
    AutoExtensions::AutoLerpTo(
        0.0f, 10.0f, 0.5f, [&](float v) { lastValue = v; }, [&] { ++done; });
    AutoExtensions::AutoRotateTo(t, {0, 90, 0}, 0.5f);
    // Four frames are 1 s, twice the length of these tweens, which leaves room for the closing
    // step that writes the exact target.
    engine.Step(4);
    EXPECT_EQ(image->GetColor(), eng::Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(lastValue, 10.0f);
    // The stopped scale tween shares this counter, so 1 also proves that its callback stayed
    // silent.
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(t->EulerAngles().y, 90.0f, 1e-3);
}

TEST_F(AutoExtensionsTest, ARefusedRoutineGivesNoHandle) {
    // With no setter there is nothing to receive the values, so the call reports failure through
    // an empty handle.
    EXPECT_FALSE(AutoExtensions::AutoLerpTo(0.0f, 1.0f, 1.0f, nullptr));
}

}  // namespace
