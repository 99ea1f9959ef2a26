#include "game/util/CameraUtils.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/base/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"

namespace ZDGameplay {

bool CameraUtils::PlayingOnLargeDevice() {
    // 1080 x 2400 gives 2.22 and counts; 1080 x 1920 gives 1.78 and doesn't.
    const int w = eng::Screen::Width(), h = eng::Screen::Height();
    return w > 0 && static_cast<float>(h) / static_cast<float>(w) > LARGE_DEVICE_RATIO;
}

void CameraUtils::PositionCamera(eng::Camera* camera, const std::vector<eng::GameObject*>& objects,
                                 eng::Vector3 origin, float paddingValue) {
    // Origin always stays inside the box, so an empty list still frames that point, at a distance
    // set by the padding.
    eng::Bounds box(origin, eng::Vector3());
    for (const eng::GameObject* go : objects)
        if (go) box.Encapsulate(go->GetTransform()->Position());
    MoveToPositionToRenderBounds(camera, paddingValue, box);
}

void CameraUtils::PositionCamera(eng::Camera* camera, const std::vector<eng::Bounds>& bounds,
                                 eng::Vector3 origin, float paddingValue) {
    eng::Bounds box(origin, eng::Vector3());
    for (const eng::Bounds& b : bounds) box.Encapsulate(b);
    MoveToPositionToRenderBounds(camera, paddingValue, box);
}

void CameraUtils::MoveToPositionToRenderBounds(eng::Camera* camera, float paddingValue,
                                               const eng::Bounds& bound) {
    if (!camera) {
        eng::Log::Warning("CameraUtils: no camera to position");
        return;
    }
    const eng::Vector3 size = bound.Size();
    const float fov = camera->FieldOfView();
    // With size 10 x 10, padding 1, field of view 60 and aspect 0.5: 6 / tan(15) = 22.4 across, 6
    // / tan(30) = 10.4 up, so 22.4 wins.
    const float horizontal =
        (2.0f * paddingValue + size.x) / 2.0f / std::tan(fov * camera->Aspect() / 2.0f * eng::Mathf::Deg2Rad);
    const float vertical = (2.0f * paddingValue + size.y) / 2.0f / std::tan(fov / 2.0f * eng::Mathf::Deg2Rad);
    eng::Transform* t = camera->GetTransform();
    t->SetPosition(bound.center - t->Forward() * std::max(horizontal, vertical));
}

// In the camera's axes a point at (x, y, z) shows at x / z, y / z of the view's tangents. For a side
// at tangent a, x - a z >= 0 must hold for every point relative to the camera: each side bounds the
// camera's own x - a z, and two opposite sides fix its depth and its position along that axis.
eng::Vector3 CameraUtils::FitPointsInViewport(eng::Quaternion rotation, float fieldOfViewDeg, float aspect,
                                              const eng::Rect& viewport, const eng::Vector3* points, size_t count) {
    if (!points || count == 0) return eng::Vector3::zero();
    eng::Vector3 centre;
    for (size_t i = 0; i < count; ++i) centre += points[i];
    centre = centre / float(count);
    const float tanV = std::tan(std::clamp(fieldOfViewDeg, 1.0f, 170.0f) * 0.5f * eng::Mathf::Deg2Rad);
    const float tanH = tanV * std::max(aspect, 0.01f);
    const float l = (viewport.XMin() * 2.0f - 1.0f) * tanH, r = (viewport.XMax() * 2.0f - 1.0f) * tanH;
    const float b = (viewport.YMin() * 2.0f - 1.0f) * tanV, t = (viewport.YMax() * 2.0f - 1.0f) * tanV;
    if (!(r - l > 1e-4f) || !(t - b > 1e-4f)) return centre;
    const eng::Vector3 right = rotation * eng::Vector3::right(), up = rotation * eng::Vector3::up(),
                       fwd = rotation * eng::Vector3::forward();
    float minL = eng::Mathf::Infinity, maxR = -eng::Mathf::Infinity, minB = eng::Mathf::Infinity,
          maxT = -eng::Mathf::Infinity;
    for (size_t i = 0; i < count; ++i) {
        const float x = eng::Vector3::Dot(points[i], right), y = eng::Vector3::Dot(points[i], up),
                    z = eng::Vector3::Dot(points[i], fwd);
        minL = std::min(minL, x - l * z);
        maxR = std::max(maxR, x - r * z);
        minB = std::min(minB, y - b * z);
        maxT = std::max(maxT, y - t * z);
    }
    // Camera (X, Y, Z) in the same axes: X - l Z <= minL, X - r Z >= maxR (and so for Y).
    const float zH = (minL - maxR) / (r - l), zV = (minB - maxT) / (t - b);
    const float z = std::min(zH, zV);
    const float x = 0.5f * ((minL + l * z) + (maxR + r * z));
    const float y = 0.5f * ((minB + b * z) + (maxT + t * z));
    return right * x + up * y + fwd * z;
}

}  // namespace ZDGameplay
