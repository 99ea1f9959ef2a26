/*
 * Supplies static maths for ranges, angles, circles, nearest-point searches, colours and 64-bit
 * sums; nothing is kept between calls. The circle functions work in radians, so an angle from
 * AngleOnCircle can go straight into PointOnCircle, while the Euler-based and wrapping functions
 * work in degrees. Flat circles lie in the xy plane and their 3D counterparts in xz. Results
 * depend on the arguments alone, except where MoveInCircle reads the frame time and
 * MakeRandomColour draws random numbers.
 */
#include "game/util/MathHelper.h"

#include <cmath>
#include <limits>

#include "engine/base/Mathf.h"
#include "engine/base/Random.h"
#include "engine/object/Transform.h"
#include "engine/base/Time.h"

using namespace eng;

Vector2 MathHelper::Abs(Vector2 v) { return {std::fabs(v.x), std::fabs(v.y)}; }
Vector3 MathHelper::Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vector4 MathHelper::Abs(Vector4 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z), std::fabs(v.w)}; }

float MathHelper::MapFloatUnclamped(float value, float inMin, float inMax, float outMin, float outMax) {
    // The input ends must differ, since their distance is the divisor; 5 in 0..10 mapped onto
    // 100..200 gives 5 * 100 / 10 + 100 = 150.
    return (value - inMin) * (outMax - outMin) / (inMax - inMin) + outMin;
}

float MathHelper::MapFloatClamped(float value, float inMin, float inMax, float outMin, float outMax) {
    float v = MapFloatUnclamped(value, inMin, inMax, outMin, outMax);
    // The output range may run downwards, so its ends are sorted first: 12 in 0..10 onto 10..0
    // maps to -2 and is held at 0.
    float lo = std::fmin(outMin, outMax), hi = std::fmax(outMin, outMax);
    return Mathf::Clamp(v, lo, hi);
}

float MathHelper::Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

float MathHelper::KeyInterpolate(float key, float minKey, float maxKey, float minValue, float maxValue) {
    return Mathf::Lerp(minValue, maxValue, Mathf::Clamp01((key - minKey) / (maxKey - minKey)));
}

int64_t MathHelper::LongPower(int64_t a, int n) {
    int64_t r = 1;
    // An n of zero or less skips the loop and gives 1; the product must fit in 64 bits.
    for (int i = 0; i < n; ++i) r *= a;
    return r;
}

float MathHelper::AngleBetween(Vector2 vec1, Vector2 vec2) {
    float a = Vector2::Angle({1, 0}, vec2 - vec1);
    return vec2.y < vec1.y ? -a : a;
}

float MathHelper::AngleBetween3D(Vector3 vec1, Vector3 vec2) {
    Vector3 d = vec2 - vec1;
    float a = Vector3::Angle({1, 0, 0}, {d.x, d.y, 0});
    return vec2.z < vec1.z ? -a : a;
}

Vector3 MathHelper::DirectionTo(Vector3 from, Vector3 target) {
    Vector3 d = target - from;
    float m = d.Magnitude();
    // Coinciding points give the zero vector instead of a division by zero.
    return m > 0.0f ? d / m : Vector3();
}

Vector3 MathHelper::PerpendicularVector2D(Vector3 v, bool left) {
    return left ? Vector3(v.y, -v.x, 0) : Vector3(-v.y, v.x, 0);
}

Vector3 MathHelper::RotateDirectionByAngle(Vector3 direction, float angle) {
    return Quaternion::AngleAxis(angle, Vector3::forward()) * direction;
}

Quaternion MathHelper::LookAt2D(Vector3 from, Vector3 target) {
    float a = std::atan2(from.y - target.y, from.x - target.x) * Mathf::Rad2Deg - 90.0f;
    return Quaternion::Euler(0, 0, a);
}

float MathHelper::AngleOnCircle(Vector2 c, Vector2 p) { return std::atan2(p.y - c.y, p.x - c.x); }
float MathHelper::AngleOnCircle3D(Vector3 c, Vector3 p) { return std::atan2(p.z - c.z, p.x - c.x); }

Vector3 MathHelper::MoveInCircle(Vector3 c, float radius, float angleOnCircle, float angularVelocity, bool clockWise) {
    float s = clockWise ? -1.0f : 1.0f;
    // The velocity is in radians per second; only the position is returned, so the caller has to
    // advance its own angle.
    float a = angleOnCircle + s * angularVelocity * Time::DeltaTime();
    return {c.x + radius * std::cos(a), c.y + radius * std::sin(a), 0};
}

Vector3 MathHelper::MoveInCircleByAngle3D(Vector3 c, float startAngle, float angle) {
    return {c.x + std::cos(startAngle + angle), 0, c.z + std::sin(startAngle + angle)};
}

Vector3 MathHelper::PointOnCircle(Vector3 c, float angle) { return {c.x + std::cos(angle), c.y + std::sin(angle), 0}; }
Vector3 MathHelper::PointOnCircle3D(Vector3 c, float angle) { return {c.x + std::cos(angle), 0, c.z + std::sin(angle)}; }

Vector3 MathHelper::RotateByAngle(Vector3 v, float angle) {
    // Only the heading in xz survives: the result has length 1 and y 0, whatever the input's
    // length and height.
    float a = AngleOnCircle3D(Vector3(), v) + angle;
    return {std::cos(a), 0, std::sin(a)};
}

Transform* MathHelper::GetClosest(Vector3 p, const std::vector<Transform*>& objects, float maxDistance) {
    Transform* best = nullptr;
    // Comparing squared distances avoids square roots, and starting from the limit makes
    // maxDistance exclusive.
    float bestSq = maxDistance * maxDistance;
    for (Transform* t : objects) {
        if (!t) continue;
        float d = (t->Position() - p).SqrMagnitude();
        if (d < bestSq) {
            bestSq = d;
            best = t;
        }
    }
    return best;
}

Vector3 MathHelper::GetClosest(Vector3 p, const std::vector<Vector3>& objects) {
    const float inf = -std::numeric_limits<float>::infinity();
    Vector3 best(inf, inf, inf);
    float bestSq = std::numeric_limits<float>::infinity();
    for (const Vector3& o : objects) {
        float d = (o - p).SqrMagnitude();
        if (d < bestSq) {
            bestSq = d;
            best = o;
        }
    }
    return best;
}

float MathHelper::NormalizeAngle(float a) {
    float r = std::fmod(a, 360.0f);
    // fmod keeps the sign of its input, so -30 becomes 330 here.
    if (r < 0.0f) r += 360.0f;
    // A tiny negative remainder plus 360 can round to exactly 360, which this brings back to 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

float MathHelper::ClampAngle(float angle, float min, float max) {
    // k picks the turn whose 360-degree window, centred on the range's middle, holds the angle.
    // For 300 in -30..30, floor(480 / 360) gives k = 360, so the range becomes 330..390 and the
    // result is 330.
    float k = std::floor((angle - ((min + max) / 2.0f - 180.0f)) / 360.0f) * 360.0f;
    return Mathf::Clamp(angle, k + min, k + max);
}

Quaternion MathHelper::RoundRotation2D(Quaternion rotation, float anglePrecision) {
    // Only the z angle is kept; with a precision of 45, 50 becomes floor(1.11 + 0.5) * 45 = 45.
    // The precision must not be zero.
    float z = rotation.EulerAngles().z;
    // An exact tie rounds up.
    float rounded = std::floor(z / anglePrecision + 0.5f) * anglePrecision;
    return Quaternion::Euler(0, 0, rounded);
}

Vector3 MathHelper::LimitMagnitude(Vector3 v, float maxMagnitude) {
    return v.SqrMagnitude() > maxMagnitude * maxMagnitude ? v.Normalized() * maxMagnitude : v;
}

Color MathHelper::MakeRandomColour() {
    float h = Random::Range(0.0f, 0.8f), s = Random::Range(0.5f, 0.8f), v = Random::Range(0.8f, 1.0f);
    Color c = Color::HSVToRGB(h, s, v);
    c.a = 1.0f;
    return c;
}

Color MathHelper::HexToColor(const std::string& hexCode) {
    // The code is expected without its leading "#", which is added here.
    auto c = Color::ParseHtml("#" + hexCode);
    return c ? *c : Color(0, 0, 0, 0);
}

std::string MathHelper::ColorToHex(Color c) { return c.ToHtmlRGBA(); }

bool MathHelper::AreColoursEqual(Color a, Color b, float tol) {
    // The comparison is strict, so a tolerance of 0 rejects even identical colours.
    return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol &&
           std::fabs(a.a - b.a) < tol;
}

int64_t MathHelper::SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum overflows only when both operands share a sign, so b's sign alone tells which end was
    // passed.
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t MathHelper::SaturatingSubtract(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    // Subtracting a negative can only overflow upwards, hence the test is reversed from
    // SaturatingAdd: 0 minus the smallest value gives the largest.
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}
