#pragma once
// What moves in a town besides the creature: flocks of birds that peck about and lift and scatter
// when the creature comes near, and cars that drive the streets along splines, stop for the
// creature and, once knocked loose, are props like the others.
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "game/rivals/Flock.h"

namespace eng {
class Rigidbody;
class Transform;
}  // namespace eng
namespace ZDGameplay {
class Spline;
}

/// The leader of a flock of birds: it ambles round its home, and flees the creature.
class BirdFlock : public eng::Behaviour, public ZDGameplay::IFlockLead {
public:
    void Awake() override;
    void Start() override;
    void Update() override;
    void Reflect(eng::FieldVisitor& v) override;
    eng::Vector3 GetVelocity() override { return m_velocity; }
    eng::Transform* GetTransform() override { return Behaviour::GetTransform(); }
    bool Scattered() const { return m_scattered; }
    /// One step of `dt` seconds with the creature at `threat` (none: `hasThreat` false).
    void Step(float dt, bool hasThreat, eng::Vector3 threat);

    float m_scareRadius = 9.0f;     ///< the creature this near the flock's centre scatters it
    float m_calmSeconds = 5.0f;     ///< this long without the creature near, the birds come down again
    float m_wanderRadius = 4.0f;    ///< how far the leader ambles from home
    float m_wanderSpeed = 0.8f;
    float m_fleeSpeed = 9.0f;

private:
    eng::Ref<ZDGameplay::FlockLead> m_lead;
    eng::Vector3 m_home, m_velocity;
    float m_phase = 0.0f, m_calm = 0.0f;
    bool m_scattered = false;
};

/// One bird: walks (hopping) or flies at the velocity its flock gives it.
class Bird : public eng::Behaviour, public ZDGameplay::IFlockableAgent {
public:
    void Start() override;
    void Update() override;
    void Reflect(eng::FieldVisitor& v) override;
    void SetVelocity(eng::Vector3 velocity) override { m_velocity = velocity; }
    eng::Vector3 GetCurrentVelocity() override { return m_velocity; }
    bool Flying() const { return m_height > 0.05f; }
    void Step(float dt);

    eng::Ref<eng::Transform> m_wingL, m_wingR;
    eng::Ref<BirdFlock> m_flock;

private:
    eng::Ref<ZDGameplay::FlockAgent> m_agent;
    eng::Vector3 m_velocity;
    float m_height = 0.0f, m_lift = 0.0f, m_flap = 0.0f, m_hop = 0.0f;
    float m_ground = 0.0f;
};

/// A car that drives round its spline at `m_speed`, brakes for the creature ahead of it, and stops
/// for good once something knocks its body loose.
class SplineCar : public eng::Behaviour {
public:
    void Start() override;
    void FixedUpdate() override;
    void Reflect(eng::FieldVisitor& v) override;
    bool KnockedLoose() const { return m_loose; }
    float Speed() const { return m_current; }
    float Position() const { return m_u; }

    eng::Ref<ZDGameplay::Spline> m_spline;
    float m_speed = 7.0f;         ///< cruising speed, m/s
    float m_u = 0.0f;             ///< where on the spline it starts (0..1)
    float m_stopDistance = 9.0f;  ///< the creature this near ahead stops it

private:
    eng::Ref<eng::Rigidbody> m_body;
    float m_length = 1.0f, m_current = 0.0f;
    bool m_loose = false;
};
