#include "game/economy/ShopCameraFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Quaternion.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/economy/Shopkeeper.h"
#include "game/player/PlayerManager.h"
#include "game/util/CameraUtils.h"

// The creature's body and the shopkeeper's parts as world boxes.
bool ShopCameraFraming::Subjects(std::vector<eng::Bounds>& out, eng::Vector3& keeperForward) {
    out.clear();
    if (!m_creatureBody && PlayerManager::Exist())
        if (eng::Transform* t = PlayerManager::Instance()->GetPlayerTransform())
            m_creatureBody = t->GetComponentInChildren<eng::SkinnedMeshRenderer>();
    Shopkeeper* keeper = ZDCore::Utils::Registered<Shopkeeper>::FirstOnActiveObject();
    eng::Renderer* body = m_creatureBody.Get();
    if (!body || !keeper) return false;
    out.push_back(body->WorldBounds());
    m_keeperRenderers.clear();
    keeper->GetComponentsInChildren(m_keeperRenderers);
    eng::Bounds k(keeper->GetTransform()->Position(), eng::Vector3());
    for (eng::Renderer* r : m_keeperRenderers) k.Encapsulate(r->WorldBounds());
    k.Encapsulate(k.Max() + eng::Vector3(0, m_headroom, 0));
    out.push_back(k);
    keeperForward = keeper->GetTransform()->Forward();
    return true;
}

void ShopCameraFraming::Frame(const std::vector<eng::Bounds>& subjects, const eng::Rect& freeView, float fieldOfView,
                              float aspect, eng::Vector3 keeperForward) {
    // Looking back at the shopkeeper's face, turned round by the yaw offset, and down by the pitch.
    eng::Vector3 towards(-keeperForward.x, 0.0f, -keeperForward.z);
    if (towards.SqrMagnitude() < 1e-6f) towards = eng::Vector3::forward();
    const float yaw = std::atan2(towards.x, towards.z) * eng::Mathf::Rad2Deg + m_yawOffset;
    const eng::Quaternion rotation = eng::Quaternion::Euler(m_pitch, yaw, 0.0f);
    m_points.clear();
    for (const eng::Bounds& b : subjects) {
        const eng::Vector3 lo = b.Min() - eng::Vector3(m_margin, 0.0f, m_margin), hi = b.Max() + eng::Vector3(m_margin, m_margin, m_margin);
        for (int i = 0; i < 8; ++i)
            m_points.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    }
    const eng::Vector3 at = ZDGameplay::CameraUtils::FitPointsInViewport(rotation, fieldOfView, aspect, freeView,
                                                                         m_points.data(), m_points.size());
    eng::Transform* t = GetTransform();
    t->SetPosition(at);
    t->SetRotation(rotation);
}

void ShopCameraFraming::LateUpdate() {
    // Only while the shop's camera is wanted (it gains its priority before the rig blends to it).
    if (const eng::VirtualCamera* vcam = GetComponent<eng::VirtualCamera>(); vcam && vcam->Priority() <= 0) return;
    eng::Vector3 keeperForward;
    if (!Subjects(m_subjects, keeperForward)) return;
    const eng::Camera* cam = eng::Camera::Main();
    if (!cam) return;
    // The free part of the screen in the camera's own view (the camera may not cover the screen).
    eng::Rect freeView = DEFAULT_FREE_VIEW;
    eng::Rect freePixels;
    if (s_freeArea && s_freeArea(freePixels)) {
        const eng::Rect view = cam->PixelRect();
        if (view.width > 0 && view.height > 0) {
            const float x0 = std::clamp((freePixels.XMin() - view.x) / view.width, 0.0f, 1.0f);
            const float x1 = std::clamp((freePixels.XMax() - view.x) / view.width, 0.0f, 1.0f);
            const float y0 = std::clamp((freePixels.YMin() - view.y) / view.height, 0.0f, 1.0f);
            const float y1 = std::clamp((freePixels.YMax() - view.y) / view.height, 0.0f, 1.0f);
            // A sliver is no place to show anything: keep the default band then.
            if (x1 - x0 > 0.2f && y1 - y0 > 0.15f) freeView = eng::Rect::MinMax(x0, y0, x1, y1);
        }
    }
    // The shopkeeper's greeting floats above its head in the top of the free part.
    freeView.height *= 1.0f - std::clamp(m_bubbleShare, 0.0f, 0.8f);
    Frame(m_subjects, freeView, cam->FieldOfView(), cam->Aspect(), keeperForward);
}

void ShopCameraFraming::Reflect(eng::FieldVisitor& v) {
    v.Field("m_pitch", m_pitch);
    v.Field("m_yawOffset", m_yawOffset);
    v.Field("m_margin", m_margin);
    v.Field("m_headroom", m_headroom);
    v.Field("m_bubbleShare", m_bubbleShare);
}

ZD_REGISTER_TYPE(ShopCameraFraming);
