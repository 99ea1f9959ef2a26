/*
 * Translates the engine's touches, scroll, typed text and keys into the UI's own input types. It
 * keeps no state: each call reads Input afresh, and the list methods append to the caller's vector
 * without clearing it.
 */
#include "engine/ui/EngineInputSource.h"

#include "engine/input/Input.h"

namespace eng {

void EngineInputSource::GetPointers(std::vector<UIPointer>& out) const {
    int n = Input::TouchCount();
    for (int i = 0; i < n; ++i) {
        Touch t = Input::GetTouch(i);
        UIPointer p;
        p.id = t.fingerId;
        p.position = t.position;
        p.pressed = t.phase == TouchPhase::Began;
        // A cancelled touch counts as released too, so a press does not stay held. A touch that
        // began is both pressed and held; one that ended is only released.
        p.released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        p.held = !p.released;
        p.isMouse = false;
        out.push_back(p);
    }
    // The mouse is added only when there are no touches, so it never appears beside a finger.
    if (n == 0) {
        UIPointer mouse;
        mouse.id = -1;
        mouse.position = Input::MousePosition();
        mouse.isMouse = true;
        out.push_back(mouse);
    }
}

Vector2 EngineInputSource::ScrollDelta() const {
    return Input::MouseScrollDelta();
}

std::string EngineInputSource::TextInput() const {
    return Input::InputString();
}

void EngineInputSource::GetKeysDown(std::vector<UIKey>& out) const {
    struct Map {
        KeyCode key;
        UIKey ui;
    };
    static const Map keys[] = {{KeyCode::Backspace, UIKey::Backspace}, {KeyCode::Return, UIKey::Enter},
                               {KeyCode::Escape, UIKey::Escape},       {KeyCode::LeftArrow, UIKey::Left},
                               {KeyCode::RightArrow, UIKey::Right},    {KeyCode::Tab, UIKey::Tab}};
    for (const Map& m : keys)
        if (Input::GetKeyDown(m.key)) out.push_back(m.ui);
}

}  // namespace eng
