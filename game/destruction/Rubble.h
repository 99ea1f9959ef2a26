#pragma once
// What a released block becomes: it may smoke where it lands, and once collected it hovers, then
// flies into the mouth and is swallowed. Work runs in frame tasks only while there is some to do.
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "game/player/ICollectable.h"

namespace eng {
class Collider;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace eng

class Rubble : public eng::Behaviour, public ICollectable {
public:
    static constexpr float Y_FORCE = 0.0f;
    static constexpr float MOVE_SPEED = 150.0f;
    static constexpr float HOVER_TIME = 1.5f;
    static constexpr float ALLOWANCE_DISTANCE = 0.8f;
    static constexpr float SMOKE_SPAWN_CHANCE = 2.5f;
    static constexpr float SMOKE_SPAWN_MAX = 100.0f;
    static constexpr float SMOKE_PARTICLE_OFFSET = 3.0f;

    /// Starts the flight into `endTarget` (the mouth); sends BlockCollectedEvent. Null is ignored.
    void Collected(eng::Transform* endTarget) override;
    bool CanBeCollected() const override { return !m_collected; }

    bool Following() const { return m_following; }
    bool IsCollected() const { return m_collected; }
    eng::ParticleSystem* Smoke() const;

    void Start() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnDestroy() override;

private:
    void TakeParts();
    void SpawnSmoke();
    eng::FrameTask FollowSmoke();
    eng::FrameTask Flight();

    eng::Ref<eng::Rigidbody> m_rb;
    std::vector<eng::Ref<eng::Collider>> m_colliders;
    eng::Ref<eng::Transform> m_endTarget;
    bool m_following = false;
    bool m_collected = false;
    bool m_partsTaken = false;
    eng::Ref<eng::ParticleSystem> m_smoke;
};
