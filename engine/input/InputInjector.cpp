/*
 * Builds synthetic events and feeds them into the same queue as real ones, so they follow Input's
 * rule of one change per frame. Immediate calls go straight to Input::QueueEvent; the scheduled
 * forms wait in one shared list until Deliver moves the due ones over. Deliver has to run before
 * Input::Poll in a frame, or its events show one frame late.
 */
#include "engine/input/InputInjector.h"

#include <vector>

#include "engine/input/Input.h"
#include "engine/base/Time.h"

namespace eng {

namespace {

struct Scheduled {
    int64_t frame;
    InputEvent event;
};

std::vector<Scheduled>& Schedule() {
    static std::vector<Scheduled> s;
    return s;
}

InputEvent Event(InputEventKind kind, int fingerId, Vector2 position) {
    InputEvent e;
    e.kind = kind;
    e.id = fingerId;
    e.position = position;
    return e;
}

void At(int64_t frame, const InputEvent& e) {
    Schedule().push_back({frame, e});
}

}  // namespace

void InputInjector::Press(int fingerId, Vector2 position) {
    Input::QueueEvent(Event(InputEventKind::TouchDown, fingerId, position));
}
void InputInjector::Move(int fingerId, Vector2 position) {
    Input::QueueEvent(Event(InputEventKind::TouchMove, fingerId, position));
}
void InputInjector::Release(int fingerId, Vector2 position) {
    Input::QueueEvent(Event(InputEventKind::TouchUp, fingerId, position));
}
void InputInjector::PressAt(int64_t frame, int fingerId, Vector2 position) {
    At(frame, Event(InputEventKind::TouchDown, fingerId, position));
}
void InputInjector::MoveAt(int64_t frame, int fingerId, Vector2 position) {
    At(frame, Event(InputEventKind::TouchMove, fingerId, position));
}
void InputInjector::ReleaseAt(int64_t frame, int fingerId, Vector2 position) {
    At(frame, Event(InputEventKind::TouchUp, fingerId, position));
}

void InputInjector::Drag(int fingerId, Vector2 from, Vector2 to, int64_t startFrame, int frames) {
    if (frames < 1) frames = 1;
    PressAt(startFrame, fingerId, from);
    // Example: from (0, 0) to (100, 0), startFrame 10, frames 4: press in frame 10, moves in 11 to
    // 14 at x = 25, 50, 75 and 100, release in 15. The cast keeps k / frames from being an integer
    // division.
    for (int k = 1; k <= frames; ++k)
        MoveAt(startFrame + k, fingerId, Vector2::LerpUnclamped(from, to, static_cast<float>(k) / frames));
    ReleaseAt(startFrame + frames + 1, fingerId, to);
}

void InputInjector::MouseDown(int button, Vector2 position) {
    Input::QueueEvent(Event(InputEventKind::PointerDown, button, position));
}
void InputInjector::MouseMove(Vector2 position) {
    Input::QueueEvent(Event(InputEventKind::PointerMove, 0, position));
}
void InputInjector::MouseUp(int button, Vector2 position) {
    Input::QueueEvent(Event(InputEventKind::PointerUp, button, position));
}
void InputInjector::Scroll(Vector2 delta) {
    InputEvent e;
    e.kind = InputEventKind::Wheel;
    e.wheel = delta;
    Input::QueueEvent(e);
}
void InputInjector::KeyDown(KeyCode key) {
    InputEvent e;
    e.kind = InputEventKind::KeyDown;
    e.key = static_cast<int>(key);
    Input::QueueEvent(e);
}
void InputInjector::KeyUp(KeyCode key) {
    InputEvent e;
    e.kind = InputEventKind::KeyUp;
    e.key = static_cast<int>(key);
    Input::QueueEvent(e);
}
void InputInjector::Type(const std::string& text) {
    InputEvent e;
    e.kind = InputEventKind::Text;
    e.text = text;
    Input::QueueEvent(e);
}

size_t InputInjector::PendingCount() {
    return Schedule().size();
}
// Drops scheduled events only; those already handed to Input stay in its queue.
void InputInjector::Clear() {
    Schedule().clear();
}

// Events whose frame has passed count as due too, so skipped frames lose nothing. Due events are
// queued in the order they were scheduled, not sorted by frame, so schedule one finger's events in
// frame order.
void InputInjector::Deliver(int64_t frame) {
    auto& s = Schedule();
    if (s.empty()) return;
    std::vector<Scheduled> later;
    for (const Scheduled& e : s) {
        if (e.frame <= frame)
            Input::QueueEvent(e.event);
        else
            later.push_back(e);
    }
    s.swap(later);
}

}  // namespace eng
