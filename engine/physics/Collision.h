#pragma once
// What a collision callback receives. Transient: valid during the callback only, do not store.
#include <vector>

#include "engine/base/Vector3.h"

namespace eng {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;         ///< world position
    Vector3 normal;        ///< unit, pointing from the other collider towards this one
    float separation = 0;  ///< negative when penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;      ///< the other collider
    GameObject* gameObject = nullptr;  ///< the other collider's object
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;  ///< the other collider's body, or null for static geometry
    /// This body's velocity minus the other's when the contact began (for stays: now).
    Vector3 relativeVelocity;
    /// The impulse the solver applied to this body at the contact in the step of the event,
    /// newton-seconds, pushing this body away from the other (zero for exits).
    Vector3 impulse;
    std::vector<ContactPoint> contacts;  ///< empty for exits

    int ContactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};

}  // namespace eng
