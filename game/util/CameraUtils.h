#pragma once
// Camera framing: backing a camera off along its forward direction until a box fits its view.
#include <vector>

#include "engine/base/Bounds.h"
#include "engine/base/Vector3.h"

namespace eng {
class Camera;
class GameObject;
}  // namespace eng

namespace ZDGameplay {

class CameraUtils final {
public:
    /// Screens taller than this over their width count as large (tall) devices.
    static constexpr float LARGE_DEVICE_RATIO = 1.8f;

    /// Screen height / screen width > 1.8.
    static bool PlayingOnLargeDevice();
    /// Frames the box that starts at `origin` (zero size) and grows to each object's position.
    static void PositionCamera(eng::Camera* camera, const std::vector<eng::GameObject*>& objects,
                               eng::Vector3 origin, float paddingValue);
    /// Frames the box that starts at `origin` (zero size) and grows to hold each of `bounds`.
    static void PositionCamera(eng::Camera* camera, const std::vector<eng::Bounds>& bounds,
                               eng::Vector3 origin, float paddingValue);
    /// Places the camera at the box's centre minus its forward direction times the larger of the
    /// distances at which the box (grown by `paddingValue` on each side) fits across and up; the
    /// horizontal angle is taken as the vertical field of view times the aspect.
    static void MoveToPositionToRenderBounds(eng::Camera* camera, float paddingValue,
                                             const eng::Bounds& bound);

    CameraUtils() = delete;
};

}  // namespace ZDGameplay
