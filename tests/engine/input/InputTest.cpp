/*
 * Drives the input layer from queued fake events and checks what game code reads back frame by
 * frame. The pattern throughout is to queue events through the injector (or straight into Input),
 * call Step on a TestEngine, then query Input, since the queries here describe the frame that was
 * just stepped. Touches, mouse buttons and keys share one press model, and a finger and the left
 * button can stand in for each other. The last tests cover losing focus, a flood of presses and
 * the back action raised by two keys.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/base/Log.h"
#include "engine/input/InputInjector.h"
#include "engine/runtime/Application.h"
#include "engine/base/Time.h"
#include "harness/TestEngine.h"

namespace eng {
namespace {

using zdtest::TestEngine;

// One way to press something, paired with the three queries that should see it. The tests below
// run the same frame script over every case, so a new input source needs only a new entry in the
// list.
struct PressCase {
    const char* name;
    std::function<void()> press, release;
    std::function<bool()> down, held, up;
};

// The lambdas are called after this function has returned, so those that need the position capture
// p by value; a reference would dangle. Two cases cross over on purpose: finger 3 is read back as
// mouse button 0, and mouse button 0 is read back as finger 0.
std::vector<PressCase> PressCases() {
    const Vector2 p(100, 200);
    return {
        {"finger", [=] { InputInjector::Press(3, p); }, [=] { InputInjector::Release(3, p); },
         [] { return Input::GetFingerDown(3); }, [] { return Input::GetFinger(3); },
         [] { return Input::GetFingerUp(3); }},
        {"finger as left button", [=] { InputInjector::Press(3, p); }, [=] { InputInjector::Release(3, p); },
         [] { return Input::GetMouseButtonDown(0); }, [] { return Input::GetMouseButton(0); },
         [] { return Input::GetMouseButtonUp(0); }},
        {"mouse", [=] { InputInjector::MouseDown(1, p); }, [=] { InputInjector::MouseUp(1, p); },
         [] { return Input::GetMouseButtonDown(1); }, [] { return Input::GetMouseButton(1); },
         [] { return Input::GetMouseButtonUp(1); }},
        {"mouse as finger 0", [=] { InputInjector::MouseDown(0, p); }, [=] { InputInjector::MouseUp(0, p); },
         [] { return Input::GetFingerDown(0); }, [] { return Input::GetFinger(0); },
         [] { return Input::GetFingerUp(0); }},
        {"key", [] { InputInjector::KeyDown(KeyCode::Space); }, [] { InputInjector::KeyUp(KeyCode::Space); },
         [] { return Input::GetKeyDown(KeyCode::Space); }, [] { return Input::GetKey(KeyCode::Space); },
         [] { return Input::GetKeyUp(KeyCode::Space); }},
    };
}

// Down in exactly one frame, held while held, up in exactly one frame.
TEST(Input, PressReadsDownHeldAndUpOnce) {
    for (const PressCase& c : PressCases()) {
        // Built anew for each case, because the finger and mouse cases overlap in what they read.
        TestEngine engine;
        c.press();
        std::string seen;
        for (int f = 0; f < 7; ++f) {
            // Queued before the fifth step, so frames 0 to 3 read D, H, H, H, frame 4 reads U and
            // the last two read nothing.
            if (f == 4) c.release();
            engine.Step();
            // The order of the tests matters: a frame that is down is also held, so held has to be
            // asked second or 'D' would not show.
            seen += c.down() ? 'D' : (c.held() ? 'H' : (c.up() ? 'U' : '.'));
            // The letters cannot show this, as 'D' hides whether held was true as well.
            EXPECT_TRUE(!c.down() || c.held()) << c.name;
            EXPECT_FALSE(c.down() && c.up()) << c.name;
        }
        EXPECT_EQ(seen, "DHHHU..") << c.name;
    }
}

// A press and release that reach the same frame still read as a press of one frame.
TEST(Input, TapWithinOneFrameLastsOneFrame) {
    for (const PressCase& c : PressCases()) {
        TestEngine engine;
        c.press();
        c.release();
        c.press();  // and pressed again: a third frame
        std::string seen;
        for (int f = 0; f < 5; ++f) {
            engine.Step();
            seen += c.down() ? 'D' : (c.held() ? 'H' : (c.up() ? 'U' : '.'));
        }
        // The three queued changes are spread over three frames: press, release, press. The second
        // press is not released, so the remaining two frames read held.
        EXPECT_EQ(seen, "DUDHH") << c.name;
    }
}

TEST(Input, TouchPhasesAndDeltas) {
    TestEngine engine;
    InputInjector::Press(7, {100, 100});
    engine.Step();
    // Asserted rather than expected, since the checks that follow read touch 0.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // A new touch has no earlier position to measure from, so its delta is zero and not (100,
    // 100).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2());
    EXPECT_EQ(Input::MousePosition(), Vector2(100, 100));

    InputInjector::Move(7, {105, 110});
    InputInjector::Move(7, {110, 120});  // two moves in one frame add up
    engine.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Each move adds (5, 10). The delta spans the whole frame, from (100, 100) to (110, 120), not
    // just the last event.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 20));
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(110, 120));
    EXPECT_EQ(Input::MousePosition(), Vector2(110, 120));

    // A step without events turns the finger stationary and clears the delta, which would
    // otherwise repeat the last move.
    engine.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2());

    InputInjector::Release(7, {115, 120});
    engine.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The release carries a position of its own, so the final movement from x 110 to 115 is
    // reported together with Ended.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 0));
    // An ended touch stays listed for the one frame that reports Ended and is gone in the next.
    engine.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0) << "a bad index reads a default touch";

    // the mouse as finger 0: the same phases and deltas
    InputInjector::MouseDown(0, {10, 10});
    engine.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    InputInjector::MouseMove({13, 14});
    engine.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(3, 4));
    engine.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    InputInjector::MouseUp(0, {13, 14});
    engine.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    engine.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
    InputInjector::MouseMove({50, 60});
    engine.Step();
    EXPECT_EQ(Input::TouchCount(), 0) << "a mouse without a button held is no finger";
    // The pointer still follows a mouse that has no button held, although no touch is made for it.
    EXPECT_EQ(Input::MousePosition(), Vector2(50, 60));
}

TEST(Input, SeveralFingersAndTheMouse) {
    TestEngine engine;
    InputInjector::Press(1, {10, 10});
    engine.Step();
    InputInjector::Press(2, {20, 20});
    InputInjector::MouseDown(0, {99, 99});  // fingers are down: the mouse is no finger
    engine.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    // Finger 1 went down a frame earlier and is merely held by now, so down is told per finger and
    // not for the touch list as a whole.
    EXPECT_FALSE(Input::GetFingerDown(1));
    EXPECT_TRUE(Input::GetFingerDown(2));
    EXPECT_EQ(Input::MousePosition(), Vector2(10, 10)) << "the first finger is the pointer";

    InputInjector::Release(1, {10, 10});
    InputInjector::MouseUp(0, {99, 99});
    engine.Step();
    // Finger 1 is the one acting as the left button, so its release gives the button up even
    // though finger 2 is still on the screen.
    EXPECT_TRUE(Input::GetMouseButtonUp(0)) << "the first finger lifted";
    engine.Step();
    EXPECT_FALSE(Input::GetMouseButton(0)) << "the second finger does not take over the button";
    // Finger 1 has left the list, so finger 2 now sits at index 0. Indices shift as touches end;
    // code that follows a finger across frames has to go by fingerId.
    EXPECT_EQ(Input::TouchCount(), 1);

    // the system cancels a finger
    Input::QueueEvent({InputEventKind::TouchCancel, 2, {20, 20}, {}, 0, {}});
    engine.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    // A canceled finger also reads as up, so code that waits for the release gets one.
    EXPECT_TRUE(Input::GetFingerUp(2));
}

TEST(Input, ScheduledInjectionAndDrag) {
    TestEngine engine;
    // The drag is set to begin three frames ahead, which leaves two steps in which nothing may
    // happen yet.
    const int64_t start = Time::FrameCount() + 3;
    InputInjector::Drag(4, {0, 0}, {100, 50}, start, 4);
    // One press, four moves and one release.
    EXPECT_EQ(InputInjector::PendingCount(), 6u);
    std::vector<Vector2> positions;
    // Stops one frame short of start, so the first step of the loop below is the frame of the
    // press.
    while (Time::FrameCount() < start - 1) {
        engine.Step();
        EXPECT_EQ(Input::TouchCount(), 0);
    }
    for (int f = 0; f < 6; ++f) {
        engine.Step();
        ASSERT_EQ(Input::TouchCount(), 1) << f;
        positions.push_back(Input::GetTouch(0).position);
        EXPECT_EQ(Input::GetFingerDown(4), f == 0) << f;
        EXPECT_EQ(Input::GetFingerUp(4), f == 5) << f;
    }
    // Each of the four moves covers a quarter of the way, (25, 12.5). The end point shows twice:
    // once for the last move and once for the release in the frame after it. These values are
    // exact in binary, so comparing for equality works.
    const std::vector<Vector2> expected = {{0, 0}, {25, 12.5f}, {50, 25}, {75, 37.5f}, {100, 50}, {100, 50}};
    EXPECT_EQ(positions, expected);
    EXPECT_EQ(InputInjector::PendingCount(), 0u);
}

TEST(Input, WheelTextAndReleaseAll) {
    TestEngine engine;
    InputInjector::Scroll({0, 1});
    InputInjector::Scroll({0, 2});
    InputInjector::Type("ab");
    InputInjector::Type("c");
    InputInjector::KeyDown(KeyCode::F1);
    InputInjector::Press(5, {1, 1});
    engine.Step();
    // Scroll events within a frame add up, 1 + 2, and typed text is joined in the order it was
    // queued.
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, 3));
    EXPECT_EQ(Input::InputString(), "abc");
    EXPECT_TRUE(Input::AnyKeyDown());
    engine.Step();
    // Scroll and text belong to a single frame and are empty in the next, while the key and the
    // finger stay held.
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2());
    EXPECT_EQ(Input::InputString(), "");
    EXPECT_TRUE(Input::AnyKey());

    Application::Pause(true);  // the window lost focus
    // Nothing here queued a release for F1 or finger 5. The pause lets go of them, and this step,
    // taken while still paused, makes that readable.
    engine.Step();
    Application::Pause(false);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::F1));
    // Canceled and not Ended, so game code can tell a lost touch from one the player lifted.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    engine.Step();
    EXPECT_FALSE(Input::AnyKey());
    EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(9999))) << "unknown codes read as never pressed";
}

// Presses faster than frames (a stuck feeder) must not pile up: the backlog is applied at once.
TEST(Input, EndlessPressesDoNotPileUp) {
    // 1500 pairs are 3000 changes of one key. At one change a frame, as the tap test shows for
    // short runs, they would take 3000 frames to play out; here three steps must be enough.
    TestEngine engine;
    // Has to exist before the steps, so that it catches the message logged while the backlog is
    // applied.
    LogCapture log;
    for (int i = 0; i < 1500; ++i) {
        InputInjector::KeyDown(KeyCode::A);
        InputInjector::KeyUp(KeyCode::A);
    }
    engine.Step(3);
    EXPECT_FALSE(Input::GetKey(KeyCode::A)) << "ends released, as the events did";
    EXPECT_TRUE(log.Contains("more presses queued"));
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Escape and the device's back key raise the back action once per press, whoever queued them.
TEST(Input, EscapeAndTheBackKeyRaiseTheBackAction) {
    // Both keys go through the same script, each with its own engine and counter.
    for (KeyCode key : {KeyCode::Escape, KeyCode::Back}) {
        TestEngine engine;
        int backs = 0;
        Application::BackAction() += Delegate<>([&] { ++backs; });
        InputInjector::KeyDown(key);
        engine.Step();
        EXPECT_EQ(backs, 1);
        engine.Step();  // held: no second action
        InputInjector::KeyUp(key);
        // Neither letting go of the key nor pressing another one may count, so the total stays at
        // 1 over the next two frames.
        InputInjector::KeyDown(KeyCode::Space);
        engine.Step(2);
        EXPECT_EQ(backs, 1);
        // The key was released in between, so this is a new press and raises the action again.
        InputInjector::KeyDown(key);
        engine.Step();
        EXPECT_EQ(backs, 2);
    }
}

}  // namespace
}  // namespace eng
