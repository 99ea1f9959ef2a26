#pragma once
// The creature's mouth: rubble on the "DeadBrick" layer that touches it is swallowed: released
// blocks (Rubble) and rubble placed in content (any ICollectable). Each swallow gulps.
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

class Player : public eng::Behaviour {
public:
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnTriggerEnter(eng::Collider* other) override;
    /// Rubble that lands inside the mouth's reach turns "DeadBrick" without entering it again.
    void OnTriggerStay(eng::Collider* other) override;
    void Reflect(eng::FieldVisitor& v) override;

    /// Swallows `other` when it is collectable rubble; true when it was.
    bool TryCollect(eng::GameObject* other);

    eng::Ref<eng::Transform> m_mouthTransform;

private:
    void Gulp();
};
