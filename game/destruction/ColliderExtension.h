#pragma once
// Random points in colliders.
#include "engine/base/Bounds.h"
#include "engine/base/Vector3.h"

namespace eng {
class SphereCollider;
}

class ColliderExtension {
public:
    /// The collider's position plus a random point of the unit ball times radius x the transform's local scale x.
    static eng::Vector3 RandomPointInSphere(const eng::SphereCollider* col);
    /// Each coordinate uniform between the bounds' minimum and maximum.
    static eng::Vector3 RandomPointInBounds(const eng::Bounds& bounds);
};
