/*
 * Picks random points within a sphere collider or a box of bounds.
 */
#include "game/destruction/ColliderExtension.h"

#include "engine/base/Random.h"
#include "engine/object/Transform.h"
#include "engine/physics/SphereCollider.h"

eng::Vector3 ColliderExtension::RandomPointInSphere(const eng::SphereCollider* col) {
    if (!col) return {};
    const eng::Transform* t = col->GetTransform();
    // The radius is in local units: 0.5 at scale 4 gives points up to 2 from the position.
    return t->Position() + eng::Random::InsideUnitSphere() * (col->Radius() * t->LocalScale().x);
}

eng::Vector3 ColliderExtension::RandomPointInBounds(const eng::Bounds& bounds) {
    eng::Vector3 lo = bounds.Min(), hi = bounds.Max();
    return {eng::Random::Range(lo.x, hi.x), eng::Random::Range(lo.y, hi.y), eng::Random::Range(lo.z, hi.z)};
}
