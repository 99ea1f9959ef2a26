/*
 * Pins down on which frame each tween and wait samples, finishes and calls back. A host component
 * runs the tasks while the fixture steps the engine by a fixed frame time, so elapsed time and
 * sample counts can be worked out by hand. StartTask runs a task up to its first wait at once,
 * which is why some checks come before any frame is stepped. A tween can end early in two ways, by
 * its target being destroyed or by its host stopping it, and neither may call the finish callback.
 */
#include "game/presentation/FrameTaskUtils.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/object/TaskScheduler.h"
#include "engine/base/Time.h"
#include "harness/TestEngine.h"

using namespace eng;
using ZDGameplay::FrameTaskUtils;
using Type = ZDGameplay::ZDEase::Type;

namespace {

// Empty on purpose: it only provides StartTask and StopTask to own the tasks.
class Host : public Behaviour {};

// UI-like targets with the engine's accessor names.
class FakeGraphic : public Component {
public:
    // The fade and colour helpers accept these local types, so they work on the accessor names and
    // not on a base class. Renaming an accessor here breaks the build of the tests that use it.
    eng::Color GetColor() const { return m_color; }
    void SetColor(eng::Color c) { m_color = c; }
    eng::Color m_color = eng::Color::red();
};
class FakeCanvasGroup : public Component {
public:
    float Alpha() const { return m_alpha; }
    void SetAlpha(float a) { m_alpha = a; }
    float m_alpha = 1;
};
class FakeMaterial : public Object {
public:
    eng::Color Color() const { return m_color; }
    void SetColor(eng::Color c) { m_color = c; }
    eng::Color m_color = eng::Color::green();
};
class FakeRenderer : public Component {
public:
    // Counts every fetch, so a test can tell whether the material was cached or asked for again at
    // each write.
    FakeMaterial* Material() {
        ++m_fetches;
        return &m_material;
    }
    FakeMaterial m_material;
    int m_fetches = 0;
};

// Frames of a steady 0.25 s; one frame has run, so a task started between frames sees that delta.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Some tests provoke errors and warnings on purpose; this keeps them out of the test
        // output until TearDown turns the echo back on.
        Log::SetEchoToStderr(false);
        go = GameObject::Create("Target");
        host = go->AddComponent<Host>();
        engine.Step(1);
    }
    void TearDown() override {
        // The time scale is global, and a test that set it to zero may leave early through a
        // failed ASSERT.
        Time::SetTimeScale(1.0f);
        Log::SetEchoToStderr(true);
    }
    Transform* Tr() const { return go->GetTransform(); }

    zdtest::TestEngine engine{0.25f};
    GameObject* go = nullptr;
    Host* host = nullptr;
};

}  // namespace

TEST_F(TweenTest, MoveToWritesAQuarterPerFrameThenTheExactTargetWithTheCallback) {
    std::vector<float> written;
    int finishedAtStep = 0, step = 0;
    const Vector3 target(0.7f, -0.3f, 0.1f);
    // The callback captures `step` by reference, so it records the loop's value at the moment it
    // is called.
    host->StartTask(FrameTaskUtils::MoveTo(
        Tr(), Vector3(0.1f, 0, 0), target, 1.0f, Type::LINEAR, [&](Vector3 p) { written.push_back(p.x); },
        [&] { finishedAtStep = step; }));
    for (step = 1; step <= 6; ++step) engine.Step(1);

    ASSERT_EQ(written.size(), 5u);
    // Shares of the way at 0.25 s per frame. In x that gives 0.25, 0.4, 0.55, 0.7 and 0.7 again,
    // since the share is held at 1.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(written[i], 0.1f + 0.6f * expected[i], 1e-6f) << i;
    EXPECT_EQ(finishedAtStep, 5) << "the exact target and the callback come one frame after the last sample";
    // Compared exactly, unlike the samples: the end position must be the target itself, not the
    // result of an interpolation with its rounding.
    EXPECT_EQ(Tr()->Position().x, target.x);
    EXPECT_EQ(Tr()->Position().y, target.y);
}

TEST_F(TweenTest, ClampCutsOvershootingEasesAtTheTarget) {
    // Short frames, so that a sample falls near the peak of the overshoot. The extra step makes
    // the new frame time the one the next task sees first.
    engine.SetFrameTime(0.05f);
    engine.Step(1);
    for (bool clamp : {true, false}) {
        SCOPED_TRACE(clamp);
        float peak = 0;
        bool finished = false;
        host->StartTask(FrameTaskUtils::MoveTo(
            Tr(), Vector3(0, 0, 0), Vector3(10, 0, 0), 1.0f, Type::OUT_BACK,
            [&](Vector3 p) { peak = std::max(peak, p.x); }, [&] { finished = true; }, clamp));
        // 25 frames of 0.05 s are 1.25 s, enough to finish a 1 s move.
        engine.Step(25);
        EXPECT_TRUE(finished);
        EXPECT_EQ(Tr()->Position().x, 10.0f);
        // OUT_BACK runs past its end and then comes back. Clamped, no sample may exceed 10;
        // unclamped, one has to rise above 10.5. Both end on exactly 10.
        if (clamp)
            EXPECT_LE(peak, 10.0f);
        else
            EXPECT_GT(peak, 10.5f);
    }
}

TEST_F(TweenTest, LocalMovesScalesAndWorldMovesWriteTheirOwnProperty) {
    GameObject* child = GameObject::Create("Child", Tr());
    // Moving the parent sets local and world space apart: local (1, 2, 3) is world (101, 2, 3), so
    // a tween writing the wrong one would be caught. The world move to x = 5 further down needs a
    // local x of -95.
    Tr()->SetPosition({100, 0, 0});
    host->StartTask(FrameTaskUtils::MoveToLocal(child->GetTransform(), {}, {1, 2, 3}, 0.5f));
    // Runs alongside the local move on the same transform, which works because each writes its own
    // property.
    host->StartTask(
        FrameTaskUtils::ScaleTo(child->GetTransform(), {1, 1, 1}, {2, 4, 8}, 0.5f, Type::IN_QUAD));
    engine.Step(4);
    EXPECT_EQ(child->GetTransform()->LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(child->GetTransform()->LocalScale(), Vector3(2, 4, 8));
    host->StartTask(FrameTaskUtils::MoveTo(child->GetTransform(), {}, {5, 0, 0}, 0.5f));
    engine.Step(4);
    EXPECT_EQ(child->GetTransform()->Position(), Vector3(5, 0, 0));
}

TEST_F(TweenTest, RotateToSamplesWhileElapsedIsStrictlyBelowTheDuration) {
    std::vector<Vector3> samples;
    int finishedAtStep = 0, step = 0;
    host->StartTask(FrameTaskUtils::RotateTo(
        Tr(), {0, 90, 0}, 1.0f, Type::LINEAR, [&](Vector3 e) { samples.push_back(e); },
        [&] { finishedAtStep = step; }));
    for (step = 1; step <= 5; ++step) engine.Step(1);
    // One sample fewer than MoveTo gives for the same second. An elapsed time of 1.0 is no longer
    // below the duration, so there is no extra round and the callback comes at step 4 instead of
    // 5.
    ASSERT_EQ(samples.size(), 4u);
    // Only the samples at 0.5 and 1.0 are compared, as nlerp strays slightly from the even angle
    // in between.
    EXPECT_NEAR(samples[1].y, 45.0f, 1e-3f);  // halfway along the arc: nlerp is exact at 0.5
    EXPECT_NEAR(samples[3].y, 90.0f, 1e-3f);
    EXPECT_EQ(finishedAtStep, 4);
    EXPECT_TRUE(Tr()->Rotation() == Quaternion::Euler(0, 90, 0));
}

TEST_F(TweenTest, RotateAtSpeedTwoTakesHalfASecondFromAnUnchangedFirstStep) {
    Tr()->SetRotation(Quaternion::Euler(0, 10, 0));
    std::vector<float> samples;
    int finishedAtStep = -1, step = 0;
    // The third argument is a speed, so the duration is 1 / 2 = 0.5 s. The first sample is the
    // start angle, the next is halfway, 10 + 80 * 0.5 = 50, and the second step sets the target
    // without another sample.
    host->StartTask(FrameTaskUtils::Rotate(
        Tr(), {0, 90, 0}, 2.0f, Type::LINEAR, [&](Vector3 e) { samples.push_back(e.y); },
        [&] { finishedAtStep = step; }));
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_NEAR(samples[0], 10.0f, 1e-3f) << "the first step adds no time";
    for (step = 1; step <= 3; ++step) engine.Step(1);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_NEAR(samples[1], 50.0f, 1e-3f);
    EXPECT_EQ(finishedAtStep, 2);
    EXPECT_TRUE(Tr()->Rotation() == Quaternion::Euler(0, 90, 0));
}

TEST_F(TweenTest, WaitsCallBackAtTheirStep) {
    // The -1 keeps a callback that never came apart from one that came at step 0, inside
    // StartTask.
    int zero = 0, three = -1, delay = -1, endOfFrame = 0, step = 0;
    host->StartTask(FrameTaskUtils::WaitFrames(0, [&] { ++zero; }));
    EXPECT_EQ(zero, 1) << "WaitFrames(0) calls back in its first step";
    host->StartTask(FrameTaskUtils::WaitFrames(3, [&] { three = step; }));
    // 0.5 s is two frames of 0.25 s, hence step 2 below.
    host->StartTask(FrameTaskUtils::Delay(0.5f, [&] { delay = step; }));
    host->StartTask(FrameTaskUtils::WaitForEndOfFrame([&] { ++endOfFrame; }));
    EXPECT_EQ(endOfFrame, 0);
    for (step = 1; step <= 4; ++step) engine.Step(1);
    EXPECT_EQ(three, 3) << "the fourth step, counting the first";
    EXPECT_EQ(delay, 2);
    EXPECT_EQ(endOfFrame, 1);
}

TEST_F(TweenTest, ScaledTweensAndDelaysStandStillUnderTimeScaleZero) {
    Time::SetTimeScale(0.0f);
    // One frame under the new scale, so the tasks start with a delta of zero and not with the 0.25
    // s of the frame before.
    engine.Step(1);
    bool scaledDone = false, unscaledDone = false, delayDone = false, realDelayDone = false;
    std::vector<float> scaled;
    host->StartTask(FrameTaskUtils::LerpFloat(
        0, 1, 1.0f, [&](float v) { scaled.push_back(v); }, [&] { scaledDone = true; }));
    // The flags at the end put this one on unscaled time, so it finishes while the one above
    // stands still.
    host->StartTask(FrameTaskUtils::LerpFloat(
        0, 1, 1.0f, [](float) {}, [&] { unscaledDone = true; }, Type::LINEAR, true, true));
    host->StartTask(FrameTaskUtils::Delay(0.5f, [&] { delayDone = true; }));
    host->StartTask(FrameTaskUtils::DelayRealtime(0.5f, [&] { realDelayDone = true; }));
    // Eight frames are 2 s of real time, more than the unscaled tween and the realtime delay need.
    engine.Step(8);
    EXPECT_FALSE(scaledDone);
    EXPECT_FALSE(delayDone);
    EXPECT_TRUE(unscaledDone);
    EXPECT_TRUE(realDelayDone);
    // One sample from StartTask and one for each of the eight frames: a tween at a standstill
    // keeps reporting its start value.
    ASSERT_EQ(scaled.size(), 9u);
    for (float v : scaled) EXPECT_EQ(v, 0.0f);
    Time::SetTimeScale(1.0f);
    // The scaled tween needs all six frames. Elapsed time goes 0.25, 0.5, 0.75, 1.0, 1.25 over
    // five of them, and the sixth finds it past the duration and finishes.
    engine.Step(6);
    EXPECT_TRUE(scaledDone);
    EXPECT_TRUE(delayDone);
}

TEST_F(TweenTest, ValueTweensReportEverySampleAndNoFinalValue) {
    std::vector<Color> colours;
    bool finished = false;
    host->StartTask(FrameTaskUtils::LerpColour(
        Color(0, 0, 0, 0), Color(1, 0.5f, 0.25f, 1), 0.5f, [&](Color c) { colours.push_back(c); },
        Type::LINEAR,
        [&] {
            finished = true;
            // Samples fall at 0.25, 0.5 and 0.75 s of a 0.5 s tween, giving shares of 0.5, 1 and a
            // held 1. The finish adds no fourth value.
            EXPECT_EQ(colours.size(), 3u);
        }));
    engine.Step(3);
    EXPECT_TRUE(finished);
    EXPECT_EQ(colours[0], Color(0.5f, 0.25f, 0.125f, 0.5f));

    // A zero duration completes the curve rather than dividing by zero.
    std::vector<float> values;
    // The single sample arrives within StartTask and is already the end value.
    host->StartTask(FrameTaskUtils::LerpFloat(2, 3, 0.0f, [&](float v) { values.push_back(v); }));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], 3.0f);

    // The value callback is required: without one nothing runs and the error says so.
    LogCapture log;
    // The failure shows in the returned task, which is not valid, and in one logged error. It is
    // never started.
    EXPECT_FALSE(FrameTaskUtils::LerpFloat(0, 1, 1.0f, nullptr).Valid());
    EXPECT_EQ(log.Count(LogType::Error), 1);

    // A curve eases too; no curve is linear.
    const AnimationCurve squareish({Keyframe(0, 0, 0, 0, KeyInterpolation::CONSTANT), Keyframe(0.5f, 1)});
    std::vector<Vector3> vectors;
    host->StartTask(FrameTaskUtils::LerpVector(
        {}, {4, 0, 0}, 1.0f, [&](Vector3 v) { vectors.push_back(v); }, &squareish));
    // The cast gives the null a type, so that the form taking a curve is the one called. Both
    // tasks write to the same vector, so the order of the two StartTask calls decides the indices
    // checked below.
    host->StartTask(FrameTaskUtils::LerpVector(
        {}, {4, 0, 0}, 1.0f, [&](Vector3 v) { vectors.push_back(v); },
        static_cast<const AnimationCurve*>(nullptr)));
    ASSERT_EQ(vectors.size(), 2u);
    EXPECT_EQ(vectors[0].x, 0.0f);
    EXPECT_EQ(vectors[1].x, 1.0f);
}

TEST_F(TweenTest, LerpAlphaKeepsTheColourReadAtTheCall) {
    auto* graphic = go->AddComponent<FakeGraphic>();
    std::vector<float> alphas;
    host->StartTask(FrameTaskUtils::LerpAlpha(graphic, 1.0f, 0.0f, 1.0f, Type::LINEAR,
                                              [&](float a) { alphas.push_back(a); }));
    // The first sample, alpha 0.75, has already been written. The next one builds its colour from
    // the red read at the call, so the blue set here is overwritten.
    graphic->SetColor(Color::blue());
    engine.Step(1);
    EXPECT_EQ(graphic->GetColor(), Color(1, 0, 0, 0.5f)) << "red again, with the faded alpha";
    ASSERT_EQ(alphas.size(), 2u);
    EXPECT_FLOAT_EQ(alphas[1], 0.5f);

    // The renderer form fetches its material at every write; the canvas group writes its alpha.
    auto* renderer = go->AddComponent<FakeRenderer>();
    auto* group = go->AddComponent<FakeCanvasGroup>();
    host->StartTask(FrameTaskUtils::LerpAlpha(renderer, 1.0f, 0.2f, 0.5f));
    host->StartTask(FrameTaskUtils::LerpAlpha(group, 0.0f, 1.0f, 0.5f, Type::IN_QUAD));
    engine.Step(3);
    EXPECT_EQ(renderer->m_material.Color(), Color(0, 1, 0, 0.2f));
    EXPECT_EQ(renderer->m_fetches, 4);  // the read at the call and three writes
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);

    host->StartTask(
        FrameTaskUtils::LerpRendererColour(renderer, Color::white(), Color::black(), 0.5f, Type::LINEAR));
    // The earlier 1 s fade on this graphic is still in the scheduler but has taken its last
    // sample. The colour tween therefore makes the final writes; a longer fade would mix with it.
    host->StartTask(FrameTaskUtils::LerpGraphicColour(graphic, Color::white(), Color::black(), 0.5f));
    // The material lives on the stack, so the tween on it has to be over before the test returns.
    // The three frames below complete its 0.5 s.
    eng::Material material(MaterialShader::Unlit, Color::white());
    host->StartTask(
        FrameTaskUtils::LerpMaterialColour(&material, Color::white(), Color::clear(), 0.5f, Type::LINEAR));
    engine.Step(3);
    EXPECT_EQ(material.GetColor(), Color::clear());
    EXPECT_EQ(renderer->m_material.Color(), Color::black());
    EXPECT_EQ(graphic->GetColor(), Color::black());
}

TEST_F(TweenTest, ADestroyedTargetEndsTheTweenWithoutItsCallback) {
    GameObject* other = GameObject::Create("Doomed");
    auto* graphic = other->AddComponent<FakeGraphic>();
    int finished = 0;
    host->StartTask(FrameTaskUtils::MoveTo(other->GetTransform(), {}, {1, 0, 0}, 1.0f, Type::LINEAR, {},
                                           [&] { ++finished; }));
    host->StartTask(FrameTaskUtils::RotateTo(other->GetTransform(), {0, 90, 0}, 1.0f, Type::LINEAR, {},
                                             [&] { ++finished; }));
    host->StartTask(
        FrameTaskUtils::LerpAlpha(graphic, 1.0f, 0.0f, 1.0f, Type::LINEAR, {}, [&] { ++finished; }));
    // Puts all three tweens in mid-run. The log capture starts after this, so it holds only what
    // the destruction causes.
    engine.Step(1);
    LogCapture log;
    Object::DestroyImmediate(other);
    engine.Step(8);
    EXPECT_EQ(finished, 0);
    // One warning for each tween.
    EXPECT_EQ(log.Count(LogType::Warning), 3);
    // The tasks must have left the scheduler, not merely gone quiet.
    EXPECT_EQ(engine.Get().Tasks().Count(), 0u);
}

TEST_F(TweenTest, StoppedByItsHostTheTweenNeverFinishes) {
    bool finished = false;
    const TaskHandle h = host->StartTask(FrameTaskUtils::ScaleTo(Tr(), {1, 1, 1}, {3, 3, 3}, 1.0f,
                                                                 Type::LINEAR, {}, [&] { finished = true; }));
    engine.Step(2);
    host->StopTask(h);
    // After the sample in StartTask and two frames the tween is 0.75 of the way, a scale of 1 + 2
    // * 0.75 = 2.5. Stopping must leave it there, with no jump to the target.
    const Vector3 frozen = Tr()->LocalScale();
    // Well past the 1 s the tween would have taken, so a task that was still alive would have
    // moved the scale and called back.
    engine.Step(6);
    EXPECT_FALSE(finished);
    EXPECT_EQ(Tr()->LocalScale(), frozen);
}
