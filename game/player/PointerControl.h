/*
 * Turns touch area events into ControlStart, ControlChanged and ControlStop calls on the
 * registered controllable. A press sets the anchor, Update then polls the pointer and sends its
 * offset from that anchor, and a release ends the run. m_mouseDown gates the polling, and m_moving
 * records that the dead zone has been passed once during this press. ReanchorEachUpdate chooses
 * between the offset from the press point and the movement since the last update.
 */
#pragma once
// The press handling DragControl and OffsetControl share: listens to the touch areas from creation
// to destruction and hands offsets (in screen widths) to one controllable.
#include "engine/base/Screen.h"
#include "engine/base/Vector3.h"
#include "engine/input/Input.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Reflect.h"
#include "game/player/TouchArea.h"
#include "game/util/InterfaceRef.h"
#include "game/util/Subscriptions.h"

namespace ZDGameplay {

template <typename Controllable, bool ReanchorEachUpdate>
class PointerControl : public eng::Behaviour {
public:
    void RegisterControllable(Controllable* controllable) { m_controllable = controllable; }
    void DeregisterControllble() { m_controllable.Reset(); }
    /// Measures from the finger's current position from now on (while pressed).
    void ResetOffset() {
        if (m_mouseDown) m_initialMousePress = Pointer();
    }

    void Awake() override {
        m_subscriptions.Add(TouchArea::Input, eng::Bind(this, &PointerControl::OnInput));
    }
    void OnDestroy() override {
        // Ends an open press, so a controllable that outlives this component is not left waiting
        // for its ControlStop.
        if (Controllable* c = m_controllable.Get(); m_mouseDown && c) c->ControlStop();
        m_mouseDown = false;
        m_subscriptions.Clear();
    }
    void Update() override {
        if (!m_mouseDown || !m_controllable) return;
        const float width = static_cast<float>(eng::Screen::Width() > 0 ? eng::Screen::Width() : 1);
        const eng::Vector3 pointer = Pointer();
        // Both axes are divided by the width, so a drag counts the same in every direction: on a
        // 1000 pixel wide screen 100 pixels give 0.1, past the default dead zone of 0.05.
        const eng::Vector3 offset = (pointer - m_initialMousePress) / width;
        if (offset.Magnitude() > m_deadZone) {
            m_moving = true;
        } else if (!m_moving) {
            // Leaves before the anchor moves, so a slow drag adds up until it passes the dead
            // zone. After that, small offsets are sent too.
            return;
        }
        m_controllable->ControlChanged(eng::Vector2(offset.x * m_factor, offset.y * m_factor));
        if constexpr (ReanchorEachUpdate) m_initialMousePress = pointer;
    }
    void Reflect(eng::FieldVisitor& v) override {
        v.Field("m_deadZone", m_deadZone);
        v.Field("m_factor", m_factor);
    }

    float m_deadZone = 0.05f;
    float m_factor = 1.0f;
    /// Reads null once the controllable's component is gone.
    InterfaceRef<Controllable> m_controllable;
    bool m_mouseDown = false;
    eng::Vector3 m_initialMousePress;
    bool m_moving = false;

private:
    static eng::Vector3 Pointer() {
        const eng::Vector2 p = eng::Input::MousePosition();
        return {p.x, p.y, 0.0f};
    }
    void OnInput(TouchArea::PressType press) {
        if (!m_controllable) return;
        if (press == TouchArea::PressType::DOWN) {
            m_mouseDown = true;
            m_controllable->ControlStart();
            m_initialMousePress = Pointer();
        } else {
            m_mouseDown = false;
            m_moving = false;
            m_controllable->ControlStop();
        }
    }
    Subscriptions m_subscriptions;
};

}  // namespace ZDGameplay
