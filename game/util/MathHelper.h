#pragma once
// Vector, angle and colour helpers. Angles in degrees unless the name says radians.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector3.h"
#include "engine/base/Vector4.h"

namespace eng {
class Transform;
}

class MathHelper {
public:
    static eng::Vector2 Abs(eng::Vector2 v);
    static eng::Vector3 Abs(eng::Vector3 v);
    static eng::Vector4 Abs(eng::Vector4 v);
    static float MapFloatUnclamped(float value, float inMin, float inMax, float outMin, float outMax);
    static float MapFloatClamped(float value, float inMin, float inMax, float outMin, float outMax);
    static float Remap(float value, float from1, float to1, float from2, float to2);
    static float KeyInterpolate(float key, float minKey, float maxKey, float minValue, float maxValue);
    static int64_t LongPower(int64_t a, int n);
    /// a + b and a - b held at the ends of the 64-bit range instead of wrapping.
    static int64_t SaturatingAdd(int64_t a, int64_t b);
    static int64_t SaturatingSubtract(int64_t a, int64_t b);
    /// Unsigned angle between +x and vec2 - vec1, negative when vec2 is below vec1.
    static float AngleBetween(eng::Vector2 vec1, eng::Vector2 vec2);
    static float AngleBetween3D(eng::Vector3 vec1, eng::Vector3 vec2);
    static eng::Vector3 DirectionTo(eng::Vector3 from, eng::Vector3 target);
    static eng::Vector3 PerpendicularVector2D(eng::Vector3 vector, bool left);
    static eng::Vector3 RotateDirectionByAngle(eng::Vector3 direction, float angle);
    static eng::Quaternion LookAt2D(eng::Vector3 from, eng::Vector3 target);
    /// Radians.
    static float AngleOnCircle(eng::Vector2 circleCenter, eng::Vector2 pointOnCircle);
    static float AngleOnCircle3D(eng::Vector3 circleCenter, eng::Vector3 point);
    static eng::Vector3 MoveInCircle(eng::Vector3 circleCenter, float radius, float angleOnCircle, float angularVelocity,
                                     bool clockWise);
    static eng::Vector3 MoveInCircleByAngle3D(eng::Vector3 circleCenter, float startAngle, float angle);
    static eng::Vector3 PointOnCircle(eng::Vector3 circleCenter, float angle);
    static eng::Vector3 PointOnCircle3D(eng::Vector3 circleCenter, float angle);
    static eng::Vector3 RotateByAngle(eng::Vector3 vector, float angle);
    /// The nearest transform closer than maxDistance (the first on ties), or null.
    static eng::Transform* GetClosest(eng::Vector3 referencePoint, const std::vector<eng::Transform*>& objects,
                                      float maxDistance);
    /// The nearest point (the first on ties); (-inf, -inf, -inf) for none.
    static eng::Vector3 GetClosest(eng::Vector3 referencePoint, const std::vector<eng::Vector3>& objects);
    /// In [0, 360).
    static float NormalizeAngle(float eulerAngle);
    /// Clamped to [min, max] shifted by whole turns towards the angle.
    static float ClampAngle(float angle, float min, float max);
    static eng::Quaternion RoundRotation2D(eng::Quaternion rotation, float anglePrecision);
    static eng::Vector3 LimitMagnitude(eng::Vector3 v, float maxMagnitude);
    static eng::Color MakeRandomColour();
    /// "#" + hexCode parsed as an HTML colour; (0, 0, 0, 0) when it does not parse.
    static eng::Color HexToColor(const std::string& hexCode);
    static std::string ColorToHex(eng::Color colour);
    static bool AreColoursEqual(eng::Color colour1, eng::Color colour2, float tolerance);
};
