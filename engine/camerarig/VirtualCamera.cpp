/*
 * Computes the pose of each virtual camera and decides which one is shown. UpdateState moves the
 * stored state towards the follow target, aims from the resulting position, and writes the pose
 * back to the camera's transform when it has a target. Enabled cameras share a registry that
 * HighestPriority searches, with stamps from one rising counter settling ties.
 */
#include "engine/camerarig/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"

namespace eng {
namespace {

std::vector<VirtualCamera*>& Registry() {
    static std::vector<VirtualCamera*> cams;
    return cams;
}

uint64_t NextStamp() {
    static uint64_t stamp = 0;
    return ++stamp;
}

// Fraction of the remaining way to cover in `dt` so that 99% is covered in `time` seconds.
float DampFactor(float time, float dt) {
    if (time <= 0.0f) return 1.0f;
    if (dt <= 0.0f) return 0.0f;
    constexpr float LOG_RESIDUAL = 4.60517f;  // -ln(0.01)
    // The exponential makes damping independent of frame rate: two steps of 0.05 s cover as much
    // as one of 0.1 s. With time = 1 and dt = 0.1 the factor is 1 - exp(-0.46), about 0.37.
    return 1.0f - std::exp(-LOG_RESIDUAL * dt / time);
}

}  // namespace

void LensSettings::Reflect(FieldVisitor& v) {
    v.Field("fieldOfView", fieldOfView);
    v.Field("nearClipPlane", nearClipPlane);
    v.Field("farClipPlane", farClipPlane);
}

VirtualCamera::VirtualCamera() = default;

VirtualCamera::~VirtualCamera() {
    // Keeps the registry free of pointers to destroyed cameras.
    if (m_registered) VirtualCamera::OnDisable();
}

void VirtualCamera::SetPriority(int p) {
    // Setting the same priority again must not renew the stamp, or the camera would win ties it
    // had lost.
    if (p == m_priority) return;
    m_priority = p;
    m_stamp = NextStamp();
}

Transform* VirtualCamera::Follow() const { return m_follow.Get(); }
void VirtualCamera::SetFollow(Transform* target) { m_follow = target; }
Transform* VirtualCamera::LookAt() const { return m_lookAt.Get(); }
void VirtualCamera::SetLookAt(Transform* target) { m_lookAt = target; }

void VirtualCamera::UpdateState(float dt) {
    Transform* self = GetTransform();
    Transform* follow = m_follow.Get();
    Transform* look = m_lookAt.Get();
    if (!m_stateValid) {
        m_statePosition = self->Position();
        m_stateRotation = self->Rotation();
    }
    Vector3 pos = self->Position();
    if (follow) {
        Vector3 offset = m_binding == FollowBinding::LockToTarget ? follow->Rotation() * m_followOffset : m_followOffset;
        Vector3 goal = follow->Position() + offset;
        if (!m_stateValid) {
            pos = goal;
        } else {
            // Damping starts from the stored state, not the transform, so while following, outside
            // changes to the transform's position are overwritten.
            Vector3 d = goal - m_statePosition;
            pos = m_statePosition + Vector3(d.x * DampFactor(m_damping.x, dt), d.y * DampFactor(m_damping.y, dt),
                                            d.z * DampFactor(m_damping.z, dt));
        }
    }
    Quaternion rot = self->Rotation();
    if (look) {
        Vector3 dir = look->Position() - pos;
        // Within 0.0001 units of the target there is no usable direction, so the transform's own
        // rotation is kept.
        if (dir.SqrMagnitude() > 1e-8f) {
            Quaternion goal = Quaternion::LookRotation(dir, Vector3::up());
            rot = m_stateValid ? Quaternion::Slerp(m_stateRotation, goal, DampFactor(m_lookAtDamping, dt)) : goal;
        }
    }
    m_statePosition = pos;
    m_stateRotation = rot;
    m_stateValid = true;
    // The virtual camera's own transform shows where it is, as game code and tools expect.
    if (follow || look) self->SetPositionAndRotation(pos, rot);
}

void VirtualCamera::OnEnable() {
    if (m_registered) return;
    Registry().push_back(this);
    m_registered = true;
    // Makes the next update jump to its targets instead of gliding from where the camera was when
    // last enabled.
    m_stateValid = false;
    m_stamp = NextStamp();
}

void VirtualCamera::OnDisable() {
    if (!m_registered) return;
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    m_registered = false;
}

const std::vector<VirtualCamera*>& VirtualCamera::ActiveCameras() { return Registry(); }

VirtualCamera* VirtualCamera::HighestPriority() {
    VirtualCamera* best = nullptr;
    // A full scan on each call, so priority changes need no re-sorting. With priorities 10, 20 and
    // 20, the later stamped of the two 20s wins.
    for (VirtualCamera* c : Registry())
        if (!best || c->m_priority > best->m_priority || (c->m_priority == best->m_priority && c->m_stamp > best->m_stamp))
            best = c;
    return best;
}

void VirtualCamera::Reflect(FieldVisitor& v) {
    v.Field("m_priority", m_priority);
    v.Field("m_follow", m_follow);
    v.Field("m_lookAt", m_lookAt);
    v.Field("m_followOffset", m_followOffset);
    v.Field("m_binding", m_binding);
    v.Field("m_damping", m_damping);
    v.Field("m_lookAtDamping", m_lookAtDamping);
    v.Field("m_overrideLens", m_overrideLens);
    v.Field("m_lens", m_lens);
}

}  // namespace eng
