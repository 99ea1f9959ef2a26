/*
 * Steers one controllable from a touch press. OnInput opens the press and sets the anchor, Step
 * measures the finger against it, drags the anchor along when the finger goes too far, and sends
 * the offset, and a release or a disable closes the press. Step runs from either Update or
 * FixedUpdate, as m_useFixedStep chooses. The visual follows the anchor and the knob follows the
 * offset, and both are optional.
 */
#include "game/player/VirtualJoystick.h"

#include "game/core/levels/FlowRequests.h"

#include "engine/base/Screen.h"
#include "engine/content/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace ZDGameplay {

namespace {
eng::Vector3 Pointer() {
    eng::Vector2 p = eng::Input::MousePosition();
    return {p.x, p.y, 0.0f};
}
float ScreenWidth() { return static_cast<float>(eng::Screen::Width() > 0 ? eng::Screen::Width() : 1); }
}  // namespace

void VirtualJoystick::Start() {
    // A controllable registered before Start is kept. Otherwise the first component on this object
    // that implements the interface is taken.
    if (m_controllable) return;
    std::vector<eng::Component*> all;
    GetGameObject()->GetComponents<eng::Component>(all);
    for (eng::Component* c : all)
        if (auto* j = dynamic_cast<IJoyControllable*>(c)) {
            RegisterControllable(j, m_useFixedStep);
            break;
        }
}

void VirtualJoystick::RegisterControllable(IJoyControllable* controllable, bool useFixedStep) {
    m_controllable = controllable;
    m_useFixedStep = useFixedStep;
}

void VirtualJoystick::DeregisterControllble() {
    m_controllable.Reset();
}

void VirtualJoystick::RegisterUIVisuals(eng::RectTransform* uiVisual) {
    m_uiVisuals = uiVisual;
    // Shows the visual at once if it is registered in the middle of a press.
    PlaceVisual(m_mouseDown);
}

void VirtualJoystick::ResetStickPosition() {
    // Sends a zero offset so the controllable drops its last steering value, then measures from
    // the finger's present position. m_moving is kept, so a drag under way need not cross the dead
    // zone again.
    if (IJoyControllable* c = m_controllable.Get()) c->ControlChanged(eng::Vector2::zero());
    m_initialMousePress = Pointer();
    PlaceVisual(m_mouseDown);
}

void VirtualJoystick::OnEnable() {
    // The check keeps OnInput from being bound a second time, which would handle each press twice.
    if (m_subscriptions.Empty()) m_subscriptions.Add(TouchArea::Input, eng::Bind(this, &VirtualJoystick::OnInput));
}

void VirtualJoystick::OnDisable() {
    // Must come before m_mouseDown is cleared, since that flag tells whether a ControlStart is
    // still open.
    if (IJoyControllable* c = m_controllable.Get(); m_mouseDown && c) c->ControlStop();
    m_subscriptions.Clear();
    m_mouseDown = false;
    m_moving = false;
    PlaceVisual(false);
}

void VirtualJoystick::OnDestroy() {
    // A destroy of an enabled joystick has run OnDisable already, which ended the press.
    if (IJoyControllable* c = m_controllable.Get(); m_mouseDown && c) c->ControlStop();
    m_mouseDown = false;
    m_subscriptions.Clear();
}

void VirtualJoystick::OnInput(TouchArea::PressType press) {
    if (!m_controllable) return;
    // Only the press is held back. A release still passes, so a press begun earlier can end.
    if (press == TouchArea::PressType::DOWN && FlowRequests::s_playHeld) return;  // not in play yet
    if (press == TouchArea::PressType::DOWN) {
        m_mouseDown = true;
        m_controllable->ControlStart();
        m_initialMousePress = Pointer();
        // PlaceVisual reads the anchor, so the anchor has to be set first.
        PlaceVisual(true);
    } else {
        m_mouseDown = false;
        m_moving = false;
        m_controllable->ControlStop();
        PlaceVisual(false);
    }
}

void VirtualJoystick::Update() {
    if (!m_useFixedStep) Step();
}

void VirtualJoystick::FixedUpdate() {
    if (m_useFixedStep) Step();
}

void VirtualJoystick::Step() {
    if (!m_mouseDown) return;
    if (!m_controllable) return;
    const float width = ScreenWidth();
    const eng::Vector3 pointer = Pointer();
    eng::Vector3 offset = (pointer - m_initialMousePress) / width;
    const float length = offset.Magnitude();
    if (length > m_deadZone) {
        m_moving = true;
    } else if (!m_moving) {
        // Below the dead zone nothing is sent until the finger has passed it once. From then on
        // small offsets count too, so the stick can be brought back to the centre.
        return;
    }
    // Caps the offset and pulls the anchor after the finger. With a width of 1000, a follow
    // distance of 0.3, the anchor at x = 100 and the finger at 500, the offset 0.4 becomes 0.3 and
    // the anchor moves to 200. Turning back then takes effect at once, without first covering the
    // extra distance.
    if (length > m_followDistance) {
        const eng::Vector3 direction = offset / length;
        offset = direction * m_followDistance;
        m_initialMousePress = pointer - direction * (m_followDistance * width);
        PlaceVisual(true);
    }
    PlaceKnob(offset);
    m_controllable->ControlChanged(eng::Vector2(offset.x * m_factor, offset.y * m_factor));
}

void VirtualJoystick::PlaceKnob(eng::Vector3 offset) {
    eng::RectTransform* knob = m_uiKnob.Get();
    if (!knob || m_followDistance <= 0.0f) return;
    // Converts screen widths to canvas units: 90 / 0.3 gives 300, so an offset of 0.15 puts the
    // knob 45 units from the centre. The check above keeps a zero follow distance out of the
    // division.
    const float k = m_knobTravel / m_followDistance;
    knob->SetAnchoredPosition(eng::Vector2(offset.x * k, offset.y * k));
}

void VirtualJoystick::PlaceVisual(bool show) {
    eng::RectTransform* visual = m_uiVisuals.Get();
    if (!visual) return;
    eng::GameObject* go = visual->GetGameObject();
    if (!show) {
        if (go->ActiveSelf()) go->SetActive(false);
        // Centres the knob while hidden, so the next press does not open with the old offset.
        PlaceKnob(eng::Vector3::zero());
        return;
    }
    // The anchor is in screen pixels and the visual needs a position local to the canvas. Without
    // a canvas, or if the conversion fails, the visual keeps its last position and is still shown.
    if (eng::Canvas* canvas = m_canvas.Get()) {
        eng::Vector2 local;
        if (eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                canvas->GetGameObject()->GetComponent<eng::RectTransform>(),
                eng::Vector2(m_initialMousePress.x, m_initialMousePress.y), local))
            visual->SetAnchoredPosition(local);
    }
    if (!go->ActiveSelf()) go->SetActive(true);
}

void VirtualJoystick::Reflect(eng::FieldVisitor& v) {
    // Press state and the anchor are left out, as they belong to a running press and not to the
    // configuration.
    v.Field("m_followDistance", m_followDistance);
    v.Field("m_deadZone", m_deadZone);
    v.Field("m_factor", m_factor);
    v.Field("m_canvas", m_canvas);
    v.Field("m_uiVisuals", m_uiVisuals);
    v.Field("m_useFixedStep", m_useFixedStep);
    v.Field("m_uiKnob", m_uiKnob);
    v.Field("m_knobTravel", m_knobTravel);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::VirtualJoystick);
