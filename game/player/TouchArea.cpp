/*
 * Tracks one press state shared by every touch area and broadcasts its changes. Pointer events, a
 * polled mouse release, disabling and destruction all end a press through Release, which clears
 * the state before notifying listeners.
 */
#include "game/player/TouchArea.h"

#include "engine/content/TypeRegistry.h"
#include "engine/input/Input.h"

namespace ZDGameplay {

void TouchArea::OnPointerDown(eng::PointerEventData& e) {
    if (!m_supportMultiTouch) {
        // Without multi-touch, a press held on another area also blocks this one, since the flag
        // is static.
        if (s_pressed) return;
        m_lastTouchID = e.pointerId;
    }
    s_pressed = true;
    m_ownsPress = true;
    SendInputEvent(PressType::DOWN);
}

void TouchArea::OnPointerUp(eng::PointerEventData& e) {
    if (!m_supportMultiTouch && e.pointerId != m_lastTouchID) return;
    Release();
}

void TouchArea::Release() {
    s_pressed = false;
    m_ownsPress = false;
    SendInputEvent(PressType::UP);
}

void TouchArea::Update() {
    // Ends the press from the raw button state, whichever area began it, then clears the setting,
    // so this works once each time it is set.
    if (m_workInScreenTransition && s_pressed && eng::Input::GetMouseButtonUp(0)) {
        Release();
        m_workInScreenTransition = false;
    }
}

void TouchArea::OnDisable() {
    if (s_pressed && m_ownsPress) Release();
}

void TouchArea::OnDestroy() {
    // OnDisable has run before a destroy of an enabled area; this covers a disabled one.
    if (s_pressed && m_ownsPress) Release();
}

void TouchArea::Reflect(eng::FieldVisitor& v) {
    v.Field("m_workInScreenTransition", m_workInScreenTransition);
    v.Field("m_supportMultiTouch", m_supportMultiTouch);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::TouchArea);
