/*
 * Tests whether an object overlaps others that are already placed. A cheap distance check between
 * positions comes first, and the exact collider test runs for the near ones until one overlaps.
 */
#include "game/destruction/CollisionHelper.h"

#include "engine/base/Log.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

bool CollisionHelper::DoesIntersectWithOtherSpawnedObjects(eng::GameObject* target,
                                                          const std::vector<eng::GameObject*>& objectsToCheck,
                                                          float distance) {
    // An object that cannot be tested counts as overlapping, so null gives true just as a missing
    // collider does.
    if (!target) return true;
    eng::Collider* mine = target->GetComponent<eng::Collider>();
    if (!mine) return true;
    eng::Transform* t = target->GetTransform();
    eng::Vector3 position = t->Position();
    float limit = distance * distance;
    for (eng::GameObject* other : objectsToCheck) {
        // The target may be in the list itself, and objects about to be destroyed no longer take
        // up room.
        if (!other || other == target || other->IsDestroyPending()) continue;
        eng::Transform* ot = other->GetTransform();
        // Squared values spare the root: for a distance of 3, an object exactly 3 away (9 >= 9) is
        // skipped.
        if ((ot->Position() - position).SqrMagnitude() >= limit) continue;
        eng::Collider* theirs = other->GetComponent<eng::Collider>();
        if (!theirs) continue;
        if (auto* mesh = dynamic_cast<eng::MeshCollider*>(theirs); mesh && !mesh->Convex()) {
            eng::Log::Info("Overlapping will happen. " + other->Name() + " needs a convex mesh collider", other->Name());
            continue;
        }
        eng::Vector3 direction;
        float depth = 0;
        if (eng::Physics::ComputePenetration(mine, position, t->Rotation(), theirs, ot->Position(), ot->Rotation(),
                                             direction, depth))
            return true;
    }
    return false;
}
