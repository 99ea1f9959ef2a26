#pragma once
#include "engine/base/Ray.h"
#include "engine/base/Vector3.h"

namespace eng {

/// The points p with Dot(normal, p) + distance == 0; the normal side is positive.
struct Plane {
    Vector3 normal{0, 1, 0};
    float distance = 0;

    Plane() = default;
    Plane(Vector3 n, float d) : normal(n.Normalized()), distance(d) {}
    Plane(Vector3 n, Vector3 point) : normal(n.Normalized()), distance(-Vector3::Dot(normal, point)) {}
    float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
    bool GetSide(Vector3 p) const { return GetDistanceToPoint(p) > 0.0f; }
    Vector3 ClosestPointOnPlane(Vector3 p) const { return p - normal * GetDistanceToPoint(p); }
    Plane Flipped() const { return Plane(-normal, -distance); }
    /// Distance along the ray to the plane; false when parallel or behind.
    bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace eng
