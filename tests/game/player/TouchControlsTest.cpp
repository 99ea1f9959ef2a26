// The touch area, the floating joystick and its two lighter variants, and the swipe rules, driven
// through the engine's injected pointer input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputInjector.h"
#include "engine/ui/UIImage.h"
#include "game/player/DragControl.h"
#include "game/player/HideCursor.h"
#include "game/player/OffsetControl.h"
#include "game/player/SwipeDetector.h"
#include "game/player/TouchArea.h"
#include "game/core/levels/FlowRequests.h"
#include "game/player/VirtualJoystick.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace ZDGameplay;
using eng::InputInjector;
using eng::Vector2;

namespace {

// Shared record of what a control sent to its target. The log keeps the order of the start,
// changed and stop calls, so a test can compare a whole press exactly, while offsets keeps just
// the vectors that came with the changed calls.
struct Calls {
    std::vector<std::string> log;
    std::vector<Vector2> offsets;
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& s : log) n += s == what;
        return n;
    }
};

// One recorder serves the joystick, drag and offset interfaces, since each declares the same three
// callbacks. It doesn't own the Calls it writes to, and the pointer must be set before the first
// event because the callbacks use it unchecked.
template <typename Interface>
class Recorder : public eng::Behaviour, public Interface {
public:
    Calls* calls = nullptr;
    void ControlChanged(Vector2 offset) override {
        calls->log.push_back("changed");
        calls->offsets.push_back(offset);
    }
    void ControlStop() override { calls->log.push_back("stop"); }
    void ControlStart() override { calls->log.push_back("start"); }
};

// Builds a scene with one touch area and a creature that carries both the recorder and the stick.
// Tests inject a pointer event, step the scene so it is delivered, then read the calls.
class TouchControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flag is static, so a press left over from an earlier test would otherwise still show
        // here.
        TouchArea::s_pressed = false;
        eng::UIImage* full = scene.AddImage("TouchArea", scene.Root(), {0, 0}, {0, 0});
        zdtest::UiTestScene::AddRect(full->GetGameObject(), {0, 0}, {0, 0}, {1, 1}, {0, 0});
        // Fully transparent, yet it must still receive presses: the image is there to be touched,
        // not seen.
        full->SetColor(eng::Color(0, 0, 0, 0));
        area = full->GetGameObject()->AddComponent<TouchArea>();
        eng::GameObject* go = eng::GameObject::Create("Creature");
        recorder = go->AddComponent<Recorder<IJoyControllable>>();
        recorder->calls = &calls;
        stick = go->AddComponent<VirtualJoystick>();
        scene.Layout();
        scene.Step();
    }
    // The injector is static and some tests end with a finger still down; clearing it keeps that
    // finger out of the next test.
    void TearDown() override { InputInjector::Clear(); }
    // Screen x at a fraction of the width, at mid height.
    static Vector2 At(float widths, float heightFraction = 0.5f) { return {540.0f * widths, 960.0f * heightFraction}; }

    zdtest::UiTestScene scene;
    Calls calls;
    TouchArea* area = nullptr;
    Recorder<IJoyControllable>* recorder = nullptr;
    VirtualJoystick* stick = nullptr;
};

TEST_F(TouchControlsTest, ATapInsideTheDeadZoneOnlyStartsAndStops) {
    InputInjector::Press(0, At(0.5f));
    scene.Step();
    InputInjector::Move(0, At(0.53f));  // 0.03 screen widths
    // Three updates rather than one, so a stick that sent offsets from inside the dead zone would
    // have several chances to show it.
    scene.Step(3);
    InputInjector::Release(0, At(0.53f));
    scene.Step();
    EXPECT_EQ(calls.log, (std::vector<std::string>{"start", "stop"}));
    EXPECT_FALSE(TouchArea::s_pressed);
}

// In pixels, the press is at 108 and the finger goes to 378, a pull of 270 or 0.5 widths. The
// offset is cut to 0.3 widths (162 pixels), and the anchor moves up to 378 - 162 = 216, which is
// 0.4 widths.
TEST_F(TouchControlsTest, ADragPastTheFollowDistanceClampsTheOffsetAndDragsTheAnchor) {
    InputInjector::Press(0, At(0.2f));
    scene.Step();
    InputInjector::Move(0, At(0.7f));  // 0.5 screen widths to the right
    scene.Step();
    ASSERT_FALSE(calls.offsets.empty());
    EXPECT_NEAR(calls.offsets.back().x, 0.3f, 1e-5f);
    EXPECT_NEAR(calls.offsets.back().y, 0.0f, 1e-5f);
    EXPECT_NEAR(stick->Anchor().x, 540.0f * 0.4f, 1e-3f) << "the anchor trails 0.3 widths behind the finger";
    // Back a little: the offset turns round at once instead of unwinding the 0.5 first.
    InputInjector::Move(0, At(0.3f));
    scene.Step();
    // Measured from the moved anchor: 0.3 - 0.4 = -0.1. From the original press point at 0.2 it
    // would be +0.1, still pointing right.
    EXPECT_NEAR(calls.offsets.back().x, -0.1f, 1e-5f);
    // Resting inside the dead zone after moving still sends offsets every update.
    InputInjector::Move(0, At(0.39f));
    // Counted before stepping, so both updates below are included: one offset for each.
    const size_t before = calls.offsets.size();
    scene.Step(2);
    EXPECT_EQ(calls.offsets.size(), before + 2);
    InputInjector::Release(0, At(0.39f));
    scene.Step();
    EXPECT_EQ(calls.log.back(), "stop");
    EXPECT_FALSE(stick->IsMoving());
}

TEST_F(TouchControlsTest, WithMultiTouchOffASecondFingerNeitherStartsNorEndsThePress) {
    area->m_supportMultiTouch = false;
    InputInjector::Press(0, At(0.5f));
    scene.Step();
    InputInjector::Press(1, At(0.8f, 0.2f));
    scene.Step();
    InputInjector::Release(1, At(0.8f, 0.2f));
    scene.Step();
    // Comparing the whole log rules out a second start as well as an early stop.
    EXPECT_EQ(calls.log, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(TouchArea::s_pressed);
    InputInjector::Release(0, At(0.5f));
    scene.Step();
    EXPECT_EQ(calls.log, (std::vector<std::string>{"start", "stop"}));
}

// Two thumbs on the screen: the finger that pressed first steers; the others never steer or stop it.
TEST_F(TouchControlsTest, TheFirstFingerSteersAndOtherFingersNeitherSteerNorStopIt) {
    area->m_supportMultiTouch = false;
    // A quick tap with a second finger while the first steers: the creature keeps walking, where the
    // first finger points.
    InputInjector::Press(0, At(0.3f));
    scene.Step();
    InputInjector::Move(0, At(0.5f));
    scene.Step();
    InputInjector::Press(1, At(0.9f, 0.1f));
    scene.Step();
    InputInjector::Release(1, At(0.9f, 0.1f));
    // The extra update after the lift gives a wrongly ended or redirected press time to show.
    scene.Step(2);
    EXPECT_EQ(calls.Count("stop"), 0);
    EXPECT_TRUE(stick->IsPressed());
    ASSERT_FALSE(calls.offsets.empty());
    // 0.5 - 0.3 = 0.2 is below the 0.3 limit, so the anchor is still where the finger pressed. The
    // second finger, at 0.9 widths and another height, would have given a different x and a y
    // other than zero.
    EXPECT_NEAR(calls.offsets.back().x, 0.2f, 1e-5f) << "still the first finger's offset";
    EXPECT_NEAR(calls.offsets.back().y, 0.0f, 1e-5f);

    // A second finger resting while the first lifts: the creature stops, and the resting finger's
    // moves steer nothing until it is lifted and pressed again.
    InputInjector::Press(2, At(0.8f, 0.2f));
    scene.Step();
    InputInjector::Release(0, At(0.5f));
    scene.Step();
    EXPECT_EQ(calls.Count("stop"), 1);
    EXPECT_FALSE(stick->IsPressed());
    const size_t offsets = calls.offsets.size();
    InputInjector::Move(2, At(0.2f, 0.2f));
    scene.Step(2);
    EXPECT_EQ(calls.offsets.size(), offsets);
    InputInjector::Release(2, At(0.2f, 0.2f));
    scene.Step();
    // Totals for the whole test: neither the tap nor the resting finger ever began a press of its
    // own.
    EXPECT_EQ(calls.Count("start"), 1);
    EXPECT_EQ(calls.Count("stop"), 1);
}

TEST_F(TouchControlsTest, DisablingTheStickOrTheAreaMidPressEndsThePressOnce) {
    InputInjector::Press(0, At(0.5f));
    scene.Step();
    stick->SetEnabled(false);
    scene.Step();
    InputInjector::Release(0, At(0.5f));
    scene.Step();
    // Checked after the real release as well, so a second stop sent by that release would be
    // counted.
    EXPECT_EQ(calls.Count("stop"), 1);
    EXPECT_FALSE(stick->IsPressed());

    // The area going away mid-press sends the release the finger never made.
    stick->SetEnabled(true);
    calls.log.clear();
    InputInjector::Press(0, At(0.5f));
    scene.Step();
    area->SetEnabled(false);
    // No step comes between disabling the area and these checks, so the release has to go out
    // during SetEnabled itself.
    EXPECT_FALSE(TouchArea::s_pressed);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"start", "stop"}));
}

TEST_F(TouchControlsTest, WithoutAControllableThePressIsIgnored) {
    stick->DeregisterControllble();
    InputInjector::Press(0, At(0.2f));
    scene.Step();
    InputInjector::Move(0, At(0.6f));
    scene.Step();
    EXPECT_TRUE(calls.log.empty());
    // The press itself is refused; it isn't merely held with nobody to report to.
    EXPECT_FALSE(stick->IsPressed());
}

TEST_F(TouchControlsTest, WhilePlayIsHeldForTheStageAPressIsIgnoredAndTheNextOneSteers) {
    FlowRequests::s_playHeld = true;  // the town loads and is cut under its cover
    InputInjector::Press(0, At(0.2f));
    scene.Step();
    InputInjector::Move(0, At(0.6f));
    scene.Step();
    EXPECT_TRUE(calls.log.empty());
    EXPECT_FALSE(stick->IsPressed());
    InputInjector::Release(0, At(0.6f));
    scene.Step();
    // Cleared only after the finger has lifted, so the steering below must come from a new press.
    // The flag is static too, and leaving it set would hold play in later tests.
    FlowRequests::s_playHeld = false;
    InputInjector::Press(0, At(0.2f));
    scene.Step();
    InputInjector::Move(0, At(0.6f));
    scene.Step();
    EXPECT_EQ(calls.Count("start"), 1);
    EXPECT_GT(calls.Count("changed"), 0);
}

TEST_F(TouchControlsTest, DragCarriesTheMoveSinceLastFrameAndOffsetTheMoveSincePress) {
    // The stick would answer the same press; with it off, only the two controls under test react.
    stick->SetEnabled(false);
    // Separate records keep the two controls apart. The recorders point at these locals, so the
    // finger has to be released before the test body ends.
    Calls dragCalls, offsetCalls;
    eng::GameObject* go = eng::GameObject::Create("Other");
    auto* dragTarget = go->AddComponent<Recorder<IDragControllable>>();
    dragTarget->calls = &dragCalls;
    auto* offsetTarget = go->AddComponent<Recorder<IOffsetControllable>>();
    offsetTarget->calls = &offsetCalls;
    go->AddComponent<DragControl>()->RegisterControllable(dragTarget);
    go->AddComponent<OffsetControl>()->RegisterControllable(offsetTarget);
    InputInjector::Press(0, At(0.1f));
    scene.Step();
    InputInjector::Move(0, At(0.2f));
    scene.Step();
    InputInjector::Move(0, At(0.3f));
    scene.Step();
    InputInjector::Release(0, At(0.3f));
    scene.Step();
    // Two moves give two offsets: the press and the release add none.
    ASSERT_EQ(dragCalls.offsets.size(), 2u);
    ASSERT_EQ(offsetCalls.offsets.size(), 2u);
    // The second offset is the one that tells them apart, as both first ones are 0.2 - 0.1 = 0.1.
    // Then drag gives 0.3 - 0.2 = 0.1 and offset gives 0.3 - 0.1 = 0.2.
    EXPECT_NEAR(dragCalls.offsets[1].x, 0.1f, 1e-5f);
    EXPECT_NEAR(offsetCalls.offsets[1].x, 0.2f, 1e-5f);
    EXPECT_EQ(dragCalls.log.front(), "start");
    EXPECT_EQ(offsetCalls.log.back(), "stop");
}

TEST(SwipeDetectorTest, SpeedLengthAndAngleDecideTheSwipe) {
    struct Case {
        const char* name;
        Vector2 delta;
        float seconds;
        const char* fired;
    };
    // Each case isolates one rule. The slow drag has the first flick's length but a speed of 400 a
    // second against 2000; the short one is the fastest at 5000, so only its length differs in
    // kind; the diagonal is long and quick, leaving its angle to decide. Positive y is up.
    const Case cases[] = {
        {"fast flick left", {-200, 0}, 0.1f, "left"},
        {"fast flick up", {0, 200}, 0.1f, "up"},
        {"fast flick right, a little down", {200, -40}, 0.1f, "right"},
        {"slow drag of the same length", {-200, 0}, 0.5f, ""},
        {"fast but too short", {-50, 0}, 0.01f, ""},
        {"diagonal at 45 degrees", {150, 150}, 0.05f, ""},
    };
    for (const Case& c : cases) {
        SwipeDetector swipe;
        // Listeners append instead of assigning, so a swipe that fired two directions would show
        // both names.
        std::string fired;
        swipe.m_onSwipeLeft.AddListener([&] { fired += "left"; });
        swipe.m_onSwipeRight.AddListener([&] { fired += "right"; });
        swipe.m_onSwipeUp.AddListener([&] { fired += "up"; });
        swipe.m_onSwipeDown.AddListener([&] { fired += "down"; });
        swipe.Evaluate(c.delta, c.seconds);
        EXPECT_EQ(fired, c.fired) << c.name;
    }
}

TEST_F(TouchControlsTest, HideCursorKeepsTheCursorHiddenEveryFrame) {
    // Without a visible cursor to begin with, the hidden state below would prove nothing.
    EXPECT_TRUE(eng::Input::CursorVisible());
    eng::GameObject::Create("Cursor")->AddComponent<ZDGameplay::HideCursor>();
    scene.Step();
    EXPECT_FALSE(eng::Input::CursorVisible());
    // Shown again on purpose: a component that hid the cursor just once, at its start, would pass
    // the first check and fail the next.
    eng::Input::SetCursorVisible(true);  // something else showed it
    scene.Step();
    EXPECT_FALSE(eng::Input::CursorVisible()) << "hidden again the next frame";
}

}  // namespace
