/*
 * Turns queued raw events into a snapshot of mouse, touch, wheel and keyboard that stays fixed
 * until the next Poll. QueueEvent only appends; Poll ages the old state, applies the queue with
 * one press or release per button, finger or key, then derives what the getters read. Events that
 * would be a second change go back into the queue for the next Poll, unless the backlog grows too
 * large. Everything but the cursor flag lives in one shared InputState, which carries no lock, so
 * callers must not use it from several threads at once.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/base/Log.h"

namespace eng {

namespace {
bool s_cursorVisible = true;
}  // namespace

namespace {

constexpr int MOUSE_BUTTONS = 3;
// Events held back for later frames beyond this mean something presses faster than frames can show
// it; the backlog is then applied at once rather than grown without end.
constexpr size_t MAX_BACKLOG = 1024;

// A finger keeps its record through the frame it lifts in and the next Poll drops it, so readers
// get one frame of Ended or Canceled.
struct TouchRecord {
    int id = 0;
    Vector2 position;
    Vector2 framePosition;  ///< where it was at the start of this frame
    TouchPhase phase = TouchPhase::Began;
    bool Lifted() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
};

struct InputState {
    std::vector<InputEvent> queue;

    Vector2 mouse, mousePrevious;
    // realHeld is the mouse alone; held adds the first finger to button 0. Each needs its own
    // previous copy, because the mouse's finger 0 is derived from realHeld and the GetMouseButton
    // calls from held.
    bool realHeld[MOUSE_BUTTONS] = {}, realHeldPrevious[MOUSE_BUTTONS] = {};
    bool held[MOUSE_BUTTONS] = {}, heldPrevious[MOUSE_BUTTONS] = {};
    Vector2 pointer;
    Vector2 scroll;

    std::array<bool, KEY_CODE_COUNT> keys{}, keysPrevious{};
    std::string text;

    std::vector<TouchRecord> touches;  // real fingers, in the order they touched
    bool hasPrimary = false;
    int primaryId = 0;
    std::vector<Touch> frameTouches;  // what this frame reports, the mouse's finger 0 included
    bool warnedBacklog = false;
};

InputState& State() {
    static InputState s;
    return s;
}

TouchRecord* FindTouch(InputState& s, int id) {
    for (TouchRecord& t : s.touches)
        if (t.id == id) return &t;
    return nullptr;
}

// Which held state an event changes: (0, button), (1, finger) or (2, key); (-1, 0) for none.
std::pair<int, int> Channel(const InputEvent& e) {
    switch (e.kind) {
        case InputEventKind::PointerDown:
        case InputEventKind::PointerUp:
            return {0, e.id};
        case InputEventKind::TouchDown:
        case InputEventKind::TouchMove:
        case InputEventKind::TouchUp:
        case InputEventKind::TouchCancel:
            return {1, e.id};
        case InputEventKind::KeyDown:
        case InputEventKind::KeyUp:
            return {2, e.key};
        // Mouse moves, wheel and text press nothing, so they are applied in the Poll that takes
        // them and are not held back.
        default:
            return {-1, 0};
    }
}

bool ValidKey(int key) {
    // Code 0 counts as no key; the upper bound keeps the index inside the keys array.
    return key > 0 && key < KEY_CODE_COUNT;
}
bool ValidButton(int b) {
    return b >= 0 && b < MOUSE_BUTTONS;
}

// True when applying the event would press or release something.
bool IsTransition(InputState& s, const InputEvent& e) {
    switch (e.kind) {
        case InputEventKind::PointerDown:
            return ValidButton(e.id) && !s.realHeld[e.id];
        case InputEventKind::PointerUp:
            return ValidButton(e.id) && s.realHeld[e.id];
        case InputEventKind::TouchDown: {
            TouchRecord* t = FindTouch(s, e.id);
            // A finger lifted earlier in this Poll still has its record, so touching again counts
            // as a press and waits for the next frame.
            return !t || t->Lifted();
        }
        case InputEventKind::TouchUp:
        case InputEventKind::TouchCancel: {
            TouchRecord* t = FindTouch(s, e.id);
            return t && !t->Lifted();
        }
        case InputEventKind::KeyDown:
            return ValidKey(e.key) && !s.keys[static_cast<size_t>(e.key)];
        case InputEventKind::KeyUp:
            return ValidKey(e.key) && s.keys[static_cast<size_t>(e.key)];
        default:
            return false;
    }
}

void Apply(InputState& s, const InputEvent& e) {
    switch (e.kind) {
        case InputEventKind::PointerDown:
            s.mouse = e.position;
            if (ValidButton(e.id)) s.realHeld[e.id] = true;
            break;
        case InputEventKind::PointerUp:
            s.mouse = e.position;
            if (ValidButton(e.id)) s.realHeld[e.id] = false;
            break;
        case InputEventKind::PointerMove:
            s.mouse = e.position;
            break;
        case InputEventKind::TouchDown:
            if (TouchRecord* t = FindTouch(s, e.id); t && !t->Lifted()) {
                t->position = e.position;  // a repeated down: the finger is already there
            } else {
                // a lifted record with the same id (only possible from an earlier frame) is replaced
                s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                               [&](const TouchRecord& r) { return r.id == e.id; }),
                                s.touches.end());
                s.touches.push_back({e.id, e.position, e.position, TouchPhase::Began});
            }
            break;
        case InputEventKind::TouchMove:
            // Moves for an unknown or lifted finger are ignored: only a down creates a record.
            if (TouchRecord* t = FindTouch(s, e.id); t && !t->Lifted()) t->position = e.position;
            break;
        case InputEventKind::TouchUp:
        case InputEventKind::TouchCancel:
            if (TouchRecord* t = FindTouch(s, e.id); t && !t->Lifted()) {
                t->position = e.position;
                t->phase = e.kind == InputEventKind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            }
            break;
        case InputEventKind::Wheel:
            s.scroll += e.wheel;
            break;
        case InputEventKind::KeyDown:
            if (ValidKey(e.key)) s.keys[static_cast<size_t>(e.key)] = true;
            break;
        case InputEventKind::KeyUp:
            if (ValidKey(e.key)) s.keys[static_cast<size_t>(e.key)] = false;
            break;
        case InputEventKind::Text:
            s.text += e.text;
            break;
    }
}

}  // namespace

void Input::QueueEvent(const InputEvent& event) {
    State().queue.push_back(event);
}

// Works from the applied state and only queues, so the releases show at the next Poll as ordinary
// ups. The mouse loop tests realHeld, not held: a left button held by a finger ends through that
// finger's TouchCancel.
void Input::ReleaseAll() {
    InputState& s = State();
    for (int b = 0; b < MOUSE_BUTTONS; ++b)
        if (s.realHeld[b]) QueueEvent({InputEventKind::PointerUp, b, s.mouse, {}, 0, {}});
    for (const TouchRecord& t : s.touches)
        if (!t.Lifted()) QueueEvent({InputEventKind::TouchCancel, t.id, t.position, {}, 0, {}});
    for (int k = 1; k < KEY_CODE_COUNT; ++k)
        if (s.keys[static_cast<size_t>(k)]) QueueEvent({InputEventKind::KeyUp, 0, {}, {}, k, {}});
}

void Input::Reset() {
    State() = InputState();
    s_cursorVisible = true;
}

void Input::SetCursorVisible(bool visible) { s_cursorVisible = visible; }
bool Input::CursorVisible() { return s_cursorVisible; }

void Input::Poll() {
    InputState& s = State();

    // 1. what was lifted last frame goes; what stays starts the frame where it is
    for (const TouchRecord& t : s.touches)
        if (t.Lifted() && s.hasPrimary && t.id == s.primaryId) s.hasPrimary = false;
    // The loop above has to run before this, while the lifted record can still be matched to
    // primaryId.
    s.touches.erase(
        std::remove_if(s.touches.begin(), s.touches.end(), [](const TouchRecord& t) { return t.Lifted(); }),
        s.touches.end());
    // The current position becomes the baseline for this frame's delta; step 3 turns Stationary
    // into Moved if the finger ends up elsewhere.
    for (TouchRecord& t : s.touches) {
        t.framePosition = t.position;
        t.phase = TouchPhase::Stationary;
    }
    // The previous copies must be taken before any event is applied, or the Down and Up queries
    // would find no difference.
    std::copy(std::begin(s.realHeld), std::end(s.realHeld), s.realHeldPrevious);
    std::copy(std::begin(s.held), std::end(s.held), s.heldPrevious);
    s.keysPrevious = s.keys;
    s.mousePrevious = s.mouse;
    s.scroll = Vector2();
    s.text.clear();

    // 2. the queued events, one change per button, finger and key per frame
    std::vector<InputEvent> queue;
    // Empties s.queue, so held-back events can be pushed into it during the loop and stay ahead of
    // whatever is queued after this Poll.
    queue.swap(s.queue);
    std::vector<std::pair<int, int>> changed, deferred;
    auto contains = [](const std::vector<std::pair<int, int>>& v, std::pair<int, int> c) {
        return std::find(v.begin(), v.end(), c) != v.end();
    };
    // Example: down, up, down of one key in a single batch. The first down is applied; the up is a
    // second change, so it is held back and the last down with it. The next Poll applies the up
    // and the one after that the down.
    for (const InputEvent& e : queue) {
        std::pair<int, int> ch = Channel(e);
        if (ch.first >= 0) {
            if (contains(deferred, ch)) {
                s.queue.push_back(e);
                continue;
            }
            // Moves and repeated downs change no held state, so they do not use up the channel's
            // one change.
            if (IsTransition(s, e)) {
                if (contains(changed, ch)) {
                    // keeps this event and every later one of the same channel, in order
                    deferred.push_back(ch);
                    s.queue.push_back(e);
                    continue;
                }
                changed.push_back(ch);
            }
        }
        Apply(s, e);
    }
    // At 1024 events the backlog still waits; at 1025 all of it is applied now, and a press
    // released within it may go unseen by readers. The warning is logged once until Reset.
    if (s.queue.size() > MAX_BACKLOG) {
        if (!s.warnedBacklog)
            Log::Warning("input: more presses queued than frames can show; applying them at once");
        s.warnedBacklog = true;
        for (const InputEvent& e : s.queue) Apply(s, e);
        s.queue.clear();
    }

    // 3. phases, the first finger and what it stands in for
    for (TouchRecord& t : s.touches)
        if (t.phase == TouchPhase::Stationary && t.position != t.framePosition) t.phase = TouchPhase::Moved;
    // Only a finger that began in this frame can become primary. If the first of two fingers
    // lifts, the second is not promoted: from the next frame the pointer is the mouse again until
    // a new finger lands.
    if (!s.hasPrimary)
        for (const TouchRecord& t : s.touches)
            if (t.phase == TouchPhase::Began) {
                s.hasPrimary = true;
                s.primaryId = t.id;
                break;
            }
    const TouchRecord* primary = s.hasPrimary ? FindTouch(s, s.primaryId) : nullptr;
    for (int b = 0; b < MOUSE_BUTTONS; ++b) s.held[b] = s.realHeld[b];
    // In the frame the primary lifts, its record still gives the pointer but no longer holds
    // button 0, so GetMouseButtonUp(0) reports the lift at the finger's last position, unless the
    // mouse holds the button too.
    if (primary && !primary->Lifted()) s.held[0] = true;
    s.pointer = primary ? primary->position : s.mouse;

    s.frameTouches.clear();
    for (const TouchRecord& t : s.touches) {
        Vector2 delta = t.phase == TouchPhase::Began ? Vector2() : t.position - t.framePosition;
        s.frameTouches.push_back({t.id, t.position, delta, t.phase});
    }
    // realHeldPrevious keeps finger 0 for one more frame after the release, so that Ended is
    // reported. Example: held at (10, 10), then moved to (14, 10) gives Moved with delta (4, 0);
    // releasing there gives Ended with zero delta.
    if (s.touches.empty() && (s.realHeld[0] || s.realHeldPrevious[0])) {
        // the mouse as finger 0
        Touch m{0, s.mouse, s.mouse - s.mousePrevious, TouchPhase::Stationary};
        if (s.realHeld[0] && !s.realHeldPrevious[0]) {
            m.phase = TouchPhase::Began;
            m.deltaPosition = Vector2();
        } else if (!s.realHeld[0]) {
            m.phase = TouchPhase::Ended;
        } else if (s.mouse != s.mousePrevious) {
            m.phase = TouchPhase::Moved;
        }
        s.frameTouches.push_back(m);
    }
}

// ---- reading

bool Input::GetMouseButtonDown(int button) {
    // Compares the merged flags, so a finger landing while the mouse already holds the left button
    // gives no second down.
    const InputState& s = State();
    return ValidButton(button) && s.held[button] && !s.heldPrevious[button];
}
bool Input::GetMouseButton(int button) {
    return ValidButton(button) && State().held[button];
}
bool Input::GetMouseButtonUp(int button) {
    const InputState& s = State();
    return ValidButton(button) && !s.held[button] && s.heldPrevious[button];
}
Vector2 Input::MousePosition() {
    return State().pointer;
}
Vector2 Input::MouseScrollDelta() {
    return State().scroll;
}

int Input::TouchCount() {
    return static_cast<int>(State().frameTouches.size());
}
Touch Input::GetTouch(int index) {
    const auto& t = State().frameTouches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch{};
}

namespace {
const Touch* FindFrameTouch(int fingerId) {
    for (const Touch& t : State().frameTouches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}
}  // namespace

bool Input::GetFingerDown(int fingerId) {
    const Touch* t = FindFrameTouch(fingerId);
    return t && t->phase == TouchPhase::Began;
}
bool Input::GetFinger(int fingerId) {
    const Touch* t = FindFrameTouch(fingerId);
    return t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
}
bool Input::GetFingerUp(int fingerId) {
    const Touch* t = FindFrameTouch(fingerId);
    return t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
}

bool Input::GetKeyDown(KeyCode key) {
    int k = static_cast<int>(key);
    return ValidKey(k) && State().keys[static_cast<size_t>(k)] &&
           !State().keysPrevious[static_cast<size_t>(k)];
}
bool Input::GetKey(KeyCode key) {
    int k = static_cast<int>(key);
    return ValidKey(k) && State().keys[static_cast<size_t>(k)];
}
bool Input::GetKeyUp(KeyCode key) {
    int k = static_cast<int>(key);
    return ValidKey(k) && !State().keys[static_cast<size_t>(k)] &&
           State().keysPrevious[static_cast<size_t>(k)];
}

bool Input::AnyKey() {
    // Fingers need no test of their own, as held[0] includes the primary one.
    const InputState& s = State();
    for (int b = 0; b < MOUSE_BUTTONS; ++b)
        if (s.held[b]) return true;
    return std::find(s.keys.begin(), s.keys.end(), true) != s.keys.end();
}

bool Input::AnyKeyDown() {
    for (int b = 0; b < MOUSE_BUTTONS; ++b)
        if (GetMouseButtonDown(b)) return true;
    const InputState& s = State();
    for (size_t k = 0; k < s.keys.size(); ++k)
        if (s.keys[k] && !s.keysPrevious[k]) return true;
    return false;
}

const std::string& Input::InputString() {
    // A reference to the live string: the next Poll clears it, so copy it to keep the text.
    return State().text;
}

}  // namespace eng
