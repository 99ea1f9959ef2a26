#pragma once
// The floating stick: the press point is the anchor, the finger's offset from it (in screen widths)
// steers the controllable, and beyond the follow distance the anchor trails the finger.
#include "engine/base/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "game/player/Controllables.h"
#include "game/player/TouchArea.h"
#include "game/util/InterfaceRef.h"
#include "game/util/Subscriptions.h"

namespace eng {
class Canvas;
class RectTransform;
}  // namespace eng

namespace ZDGameplay {

class VirtualJoystick : public eng::Behaviour {
public:
    void RegisterControllable(IJoyControllable* controllable, bool useFixedStep);
    void DeregisterControllble();
    void RegisterUIVisuals(eng::RectTransform* uiVisual);
    void ResetStickPosition();

    IJoyControllable* Controllable() const { return m_controllable.Get(); }
    bool IsPressed() const { return m_mouseDown; }
    bool IsMoving() const { return m_moving; }
    eng::Vector3 Anchor() const { return m_initialMousePress; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    void Reflect(eng::FieldVisitor& v) override;

    float m_followDistance = 0.3f;
    float m_deadZone = 0.05f;
    float m_factor = 1.0f;
    eng::Ref<eng::Canvas> m_canvas;
    /// Reads null once the controllable's component is gone.
    InterfaceRef<IJoyControllable> m_controllable;
    eng::Ref<eng::RectTransform> m_uiVisuals;
    bool m_mouseDown = false;
    eng::Vector3 m_initialMousePress;
    bool m_moving = false;
    bool m_useFixedStep = false;
    /// Optional: a knob inside the visual that shows the offset, `m_knobTravel` canvas units from
    /// the centre at the follow distance.
    eng::Ref<eng::RectTransform> m_uiKnob;
    float m_knobTravel = 90.0f;

private:
    void PlaceKnob(eng::Vector3 offset);
    void OnInput(TouchArea::PressType press);
    void Step();
    void PlaceVisual(bool show);
    Subscriptions m_subscriptions;  ///< the touch areas' input while enabled
};

}  // namespace ZDGameplay
