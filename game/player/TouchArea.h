#pragma once
// A full-screen UI element that turns pointer presses on it into class-wide press and release
// notifications, which the touch controllers listen to.
#include "engine/base/Event.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/EventHandlers.h"

namespace ZDGameplay {

class TouchArea : public eng::Behaviour, public eng::IPointerDownHandler, public eng::IPointerUpHandler {
public:
    enum class PressType { DOWN = 0, UP = 1 };
    using InputEvent = eng::Delegate<PressType>;

    static inline bool s_pressed = false;
    /// Every press and release on any touch area.
    static inline eng::Event<PressType> Input;
    static void SendInputEvent(PressType press) { Input.Send(press); }

    void OnPointerDown(eng::PointerEventData& e) override;
    void OnPointerUp(eng::PointerEventData& e) override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    bool m_workInScreenTransition = false;
    bool m_supportMultiTouch = true;
    int m_lastTouchID = 0;

private:
    void Release();
    bool m_ownsPress = false;  ///< the active press began on this area
};

}  // namespace ZDGameplay

ZD_ENUM(ZDGameplay::TouchArea::PressType, DOWN, UP)
