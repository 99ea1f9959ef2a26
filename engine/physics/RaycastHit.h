#pragma once
#include "engine/base/Vector3.h"

namespace eng {

class Collider;
class Rigidbody;
class Transform;

/// A ray-cast result. Transient: the pointers are valid until objects are next destroyed.
struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  ///< the collider's body, or null
    Transform* transform = nullptr;  ///< the collider's transform
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

}  // namespace eng
