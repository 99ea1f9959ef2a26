/*
 * Drives the real camera from the virtual cameras. Enabled brains sit in a shared registry, which
 * the rig system walks once the virtual cameras have updated their state; UpdateBrain relies on
 * that order, as it reads their poses. It picks the highest priority camera, starts a blend if the
 * choice changed, mixes pose and lens, and adds impulse shake last.
 */
#include "engine/camerarig/CameraBrain.h"

#include <algorithm>

#include "engine/camerarig/Impulse.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"

namespace eng {
namespace {

std::vector<CameraBrain*>& Registry() {
    static std::vector<CameraBrain*> brains;
    return brains;
}

}  // namespace

CameraBrain::CameraBrain() = default;

CameraBrain::~CameraBrain() {
    // Takes the raw pointer out of the registry, which would otherwise dangle if the brain is
    // destroyed while still enabled.
    if (m_registered) CameraBrain::OnDisable();
}

VirtualCamera* CameraBrain::LiveCamera() const { return m_live.Get(); }

void CameraBrain::UpdateBrain(float dt) {
    Transform* self = GetTransform();
    Camera* cam = GetComponent<Camera>();
    VirtualCamera* best = VirtualCamera::HighestPriority();
    if (best != m_live.Get()) {
        // Blend from what is on screen now (the camera's own pose when nothing was shown yet).
        if (!m_hasOutput) {
            m_outputPosition = self->Position();
            m_outputRotation = self->Rotation();
        }
        m_fromPosition = m_outputPosition;
        m_fromRotation = m_outputRotation;
        if (cam) {
            m_fromFov = cam->FieldOfView();
            m_fromNear = cam->NearClipPlane();
            m_fromFar = cam->FarClipPlane();
        }
        // Mid-blend changes start from the blended pose; otherwise the old camera keeps moving.
        m_outgoing = m_blending ? nullptr : m_live;
        // Without earlier output there is nothing on screen to blend from, so the first camera
        // shown cuts in at once.
        m_blending = m_hasOutput && best && m_blendTime > 0.0f && m_blendStyle != CameraBlendStyle::Cut;
        m_elapsed = 0.0f;
        m_live = best;
    }
    VirtualCamera* live = m_live.Get();
    if (!live) {
        // The transform stays where it is, and the next camera to appear cuts in instead of
        // blending.
        m_hasOutput = false;
        m_blending = false;
        return;
    }
    Vector3 pos = live->StatePosition();
    Quaternion rot = live->StateRotation();
    float blend = 1.0f;
    if (m_blending) {
        m_elapsed += dt;
        float t = std::clamp(m_elapsed / m_blendTime, 0.0f, 1.0f);
        // EaseInOut starts and ends slowly: 0.1 s into a 0.4 s blend, t is 0.25 and blend is
        // 0.0625 * 2.5 = 0.156.
        blend = m_blendStyle == CameraBlendStyle::EaseInOut ? t * t * (3.0f - 2.0f * t) : t;
        Vector3 fromPos = m_fromPosition;
        Quaternion fromRot = m_fromRotation;
        // If the outgoing camera is disabled or destroyed during the blend, the pose saved at the
        // switch takes its place.
        if (VirtualCamera* out = m_outgoing.Get(); out && out->IsActiveAndEnabled()) {
            fromPos = out->StatePosition();
            fromRot = out->StateRotation();
        }
        pos = Vector3::LerpUnclamped(fromPos, pos, blend);
        rot = Quaternion::Slerp(fromRot, rot, blend);
        if (t >= 1.0f) {
            m_blending = false;
            m_outgoing = nullptr;
        }
    }
    if (cam && live->OverridesLens()) {
        const LensSettings& lens = live->Lens();
        cam->SetFieldOfView(m_fromFov + (lens.fieldOfView - m_fromFov) * blend);
        cam->SetNearClipPlane(m_fromNear + (lens.nearClipPlane - m_fromNear) * blend);
        cam->SetFarClipPlane(m_fromFar + (lens.farClipPlane - m_fromFar) * blend);
    }
    // Stored before the shake is added, so that a later blend doesn't start from a shaken pose.
    m_outputPosition = pos;
    m_outputRotation = rot;
    m_hasOutput = true;
    Vector3 shake, shakeEuler;
    if (m_impulseGain != 0.0f && Impulse::Sample(pos, shake, shakeEuler)) {
        pos += shake * m_impulseGain;
        rot = rot * Quaternion::Euler(shakeEuler * m_impulseGain);
    }
    self->SetPositionAndRotation(pos, rot);
}

void CameraBrain::OnEnable() {
    if (m_registered) return;
    Registry().push_back(this);
    m_registered = true;
    // Forgetting the old output and camera makes the first update after enabling a fresh cut.
    m_hasOutput = false;
    m_live = nullptr;
}

void CameraBrain::OnDisable() {
    if (!m_registered) return;
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    m_registered = false;
}

// Refers to the live registry, which enabling or disabling a brain changes, so copy it before a
// loop that might do so.
const std::vector<CameraBrain*>& CameraBrain::ActiveBrains() { return Registry(); }

void CameraBrain::Reflect(FieldVisitor& v) {
    v.Field("m_blendStyle", m_blendStyle);
    v.Field("m_blendTime", m_blendTime);
    v.Field("m_impulseGain", m_impulseGain);
}

}  // namespace eng
