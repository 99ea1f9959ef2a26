#include "game/player/ZDInput.h"

#include "engine/base/Screen.h"
#include "engine/input/Input.h"

// Finger 0 answers for the mouse too (the engine lets the first finger drive the left button);
// other fingers are touches by id.
bool ZDInput::GetMouseButtonDown(int fingerIndex) {
    return fingerIndex == 0 ? eng::Input::GetMouseButtonDown(0) : eng::Input::GetFingerDown(fingerIndex);
}
bool ZDInput::GetMouseButton(int fingerIndex) {
    return fingerIndex == 0 ? eng::Input::GetMouseButton(0) : eng::Input::GetFinger(fingerIndex);
}
bool ZDInput::GetMouseButtonUp(int fingerIndex) {
    return fingerIndex == 0 ? eng::Input::GetMouseButtonUp(0) : eng::Input::GetFingerUp(fingerIndex);
}

eng::Vector2 InputExtension::unescaledMousePosition() {
    const float width = static_cast<float>(eng::Screen::Width() > 0 ? eng::Screen::Width() : 1);
    const eng::Vector2 p = eng::Input::MousePosition();
    return {p.x / width, p.y / width};
}
