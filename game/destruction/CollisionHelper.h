#pragma once
// Placement test for spawned objects.
#include <vector>

namespace eng {
class GameObject;
}

class CollisionHelper {
public:
    /// True when `target` has no collider, or its collider penetrates the collider of an object of
    /// `objectsToCheck` lying closer than `distance`. Concave mesh colliders are skipped (logged).
    static bool DoesIntersectWithOtherSpawnedObjects(eng::GameObject* target,
                                                     const std::vector<eng::GameObject*>& objectsToCheck,
                                                     float distance);
};
