/*
 * Backs a camera off from the centre of a box until the box fits its view. Both PositionCamera
 * overloads only build that box and hand it to MoveToPositionToRenderBounds, which sets the
 * position and leaves the rotation alone, so the camera must already face the right way.
 */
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

}  // namespace ZDGameplay
