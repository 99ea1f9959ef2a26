#pragma once
// Camera framing: backing a camera off along its forward direction until a box fits its view.
#include <vector>

#include <cstddef>

#include "engine/base/Bounds.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Rect.h"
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

    /// Where a perspective camera turned by `rotation` stands so that every one of `points` lies inside
    /// `viewport` (0..1 of the view, origin bottom-left) as near as it can: the tightest of the four
    /// sides decides the distance, and the subject is centred along the other axis. A degenerate
    /// viewport or no points leaves the camera at the points' centre.
    static eng::Vector3 FitPointsInViewport(eng::Quaternion rotation, float fieldOfViewDeg, float aspect,
                                            const eng::Rect& viewport, const eng::Vector3* points, size_t count);

    CameraUtils() = delete;
};

}  // namespace ZDGameplay
