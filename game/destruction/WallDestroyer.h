#pragma once
// Smashes walls: blocks it collides with or takes into its trigger break loose; what it hits
// brakes its body; kinematic props in its trigger are knocked loose. Blocks of a building it breaks
// raise the building's dust, from a collision each time and from its trigger (the creature's smashes,
// a block a frame or more) at most once every m_dustInterval seconds.
#include <string>
#include <vector>

#include "engine/content/LayerMask.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace eng {
class Rigidbody;
}

class WallDestroyer : public eng::Behaviour {
public:
    static constexpr float SLOWDOWN_FORCE_RANDOM_AMOUNT = 0.5f;

    /// An impulse of a random strength in [amount x 0.5, amount] against the motion; none at or
    /// below the minimum speed.
    void ApplySlowdown(float amount);

    void Start() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnTriggerEnter(eng::Collider* other) override;
    void Reflect(eng::FieldVisitor& v) override;

    float m_strength = 34.0f;
    float m_wallImpactSlowdown = 10.0f;
    float m_propsImpactSlowdown = 10.0f;
    float m_minimumVelocityMagnitude = 10.0f;
    bool m_canDestroyBuildings = true;
    std::vector<std::string> m_collisionLayers{"Block", "Walls"};
    /// Seconds of game time between two puffs of dust from the trigger's smashes; 0: none.
    float m_dustInterval = 0.15f;

private:
    void TakeBody();
    double m_lastDust = -1e9;
    eng::Ref<eng::Rigidbody> m_rb;
    eng::LayerMask m_collisionsMask;
    bool m_maskBuilt = false;
};
