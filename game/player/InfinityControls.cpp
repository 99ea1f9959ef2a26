/*
 * Splits steering between two callbacks that share m_directionVec. Update samples the pointer and
 * stores a ground-plane direction, or zero when nothing is pressed; FixedUpdate turns that
 * direction into force and, if asked, rotation.
 */
#include "game/player/InfinityControls.h"

#include "engine/base/Quaternion.h"
#include "engine/content/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/base/Time.h"

namespace {
eng::Vector3 ViewportPointer(eng::Camera* camera) {
    const eng::Vector2 p = eng::Input::MousePosition();
    if (camera) return camera->ScreenToViewportPoint(eng::Vector3(p.x, p.y, 0.0f));
    return {p.x, p.y, 0.0f};
}
}  // namespace

void InfinityControls::Awake() {
    m_body = GetGameObject()->GetComponent<eng::Rigidbody>();
    m_camera = eng::Camera::Main();
}

void InfinityControls::Update() {
    // Looked up again whenever the reference is empty, for instance when no main camera existed at
    // Awake.
    if (!m_camera) m_camera = eng::Camera::Main();
    eng::Camera* camera = m_camera.Get();
    if (eng::Input::GetMouseButtonDown(0)) m_initialMousePress = ViewportPointer(camera);
    if (eng::Input::GetMouseButton(0)) {
        // Only the direction counts, not the distance: a drag from (0.5, 0.5) to (0.8, 0.9)
        // differs by (0.3, 0.4), normalises to (0.6, 0.8) and becomes (0.6, 0, 0.8), screen y
        // turning into world z.
        const eng::Vector3 d = (ViewportPointer(camera) - m_initialMousePress).Normalized();
        m_directionVec = eng::Vector3(d.x, 0.0f, d.y);
    } else {
        m_directionVec = eng::Vector3::zero();
    }
}

void InfinityControls::FixedUpdate() {
    if (m_directionVec == eng::Vector3::zero()) return;
    // The enumerators are 1 and -1, so the value itself serves as the factor.
    const float sign = static_cast<float>(static_cast<int>(m_direction));
    if (eng::Rigidbody* body = m_body.Get())
        body->AddForce(m_directionVec * (m_speed * sign * eng::Time::FixedDeltaTime()));
    if (m_setLookAt) {
        eng::Vector3 look = m_directionVec * sign;
        look.y = 0.0f;
        if (look.SqrMagnitude() > 0.0f) {
            eng::Transform* t = GetTransform();
            // Each physics step covers m_rotationLerp of the remaining turn: at 0.5, 90 degrees
            // left become 45, then 22.5.
            t->SetRotation(eng::Quaternion::Slerp(t->Rotation(), eng::Quaternion::LookRotation(look), m_rotationLerp));
        }
    }
}

void InfinityControls::Reflect(eng::FieldVisitor& v) {
    v.Field("m_speed", m_speed);
    v.Field("m_rotationLerp", m_rotationLerp);
    v.Field("m_direction", m_direction);
    v.Field("m_setLookAt", m_setLookAt);
}

ZD_REGISTER_TYPE(InfinityControls);
