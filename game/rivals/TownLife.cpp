/*
 * Moves a town's birds and cars, both of which react to the creature's position on the ground
 * plane. BirdFlock steers a leader that flees, returns home or wanders, and offers its velocity to
 * the flock code. Each Bird moves by the velocity handed to it through SetVelocity and reads the
 * flock's scattered flag to choose its height. SplineCar runs on its own in fixed steps until its
 * body stops being kinematic.
 */
#include "game/rivals/TownLife.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Time.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/PlayerManager.h"
#include "game/rivals/Spline.h"

namespace {

// On false, out is left untouched, so callers must check the result before using it.
bool CreaturePosition(eng::Vector3& out) {
    if (!PlayerManager::Exist()) return false;
    const eng::Transform* t = PlayerManager::Instance()->GetPlayerTransform();
    if (!t) return false;
    out = t->Position();
    return true;
}

float FlatDistanceSq(eng::Vector3 a, eng::Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

}  // namespace

// ---- birds -----------------------------------------------------------------------------------

void BirdFlock::Awake() {
    // This has to happen in Awake: Bird::Start looks for the FlockLead on this object, and Step
    // uses m_lead without a null check.
    m_lead = GetComponent<ZDGameplay::FlockLead>();
    if (!m_lead) m_lead = GetGameObject()->AddComponent<ZDGameplay::FlockLead>();
    m_lead->RegisterFlockable(this);
}

void BirdFlock::Start() {
    m_home = Behaviour::GetTransform()->Position();
    m_phase = std::fmod(std::fabs(m_home.x * 0.37f + m_home.z * 0.61f), 6.2831853f);  // not the game's draws
}

void BirdFlock::Update() {
    eng::Vector3 creature;
    const bool has = CreaturePosition(creature);
    Step(eng::Time::DeltaTime(), has, creature);
}

void BirdFlock::Step(float dt, bool hasThreat, eng::Vector3 threat) {
    eng::Transform* t = Behaviour::GetTransform();
    const eng::Vector3 at = t->Position();
    // The distance is taken from the flock's centre, not from the leader, and compared squared: a
    // radius of 9 tests against 81.
    const bool near = hasThreat && FlatDistanceSq(m_lead->GetCentrePosition(), threat) < m_scareRadius * m_scareRadius;
    if (near) {
        m_scattered = true;
        m_calm = 0.0f;
        eng::Vector3 away = eng::Vector3(at.x - threat.x, 0.0f, at.z - threat.z);
        // With the creature right on top of the leader there is no direction to normalise, so +x
        // is used.
        if (away.SqrMagnitude() < 1e-4f) away = {1, 0, 0};
        m_velocity = away.Normalized() * m_fleeSpeed;
    } else if (m_scattered) {
        m_calm += dt;
        // Circling back home once the creature has gone.
        eng::Vector3 home = eng::Vector3(m_home.x - at.x, 0.0f, m_home.z - at.z);
        m_velocity = home.SqrMagnitude() > 1.0f ? home.Normalized() * (m_fleeSpeed * 0.5f) : eng::Vector3();
        // Both conditions are needed, so the birds stay up until the leader is within 2 units of
        // home. It halts within 1 unit, which lies inside that limit.
        if (m_calm >= m_calmSeconds && home.SqrMagnitude() <= 4.0f) m_scattered = false;
    } else {
        // Dividing by the radius turns speed into an angle: 0.8 / 4 is 0.2 radians a second, a lap
        // of about 31 seconds. The floor avoids a zero divisor.
        m_phase += dt * m_wanderSpeed / std::max(m_wanderRadius, 0.1f);
        const eng::Vector3 target = m_home + eng::Vector3(std::cos(m_phase), 0.0f, std::sin(m_phase)) * m_wanderRadius;
        m_velocity = (target - at) * 0.8f;
    }
    t->SetPosition(at + m_velocity * dt);
}

void BirdFlock::Reflect(eng::FieldVisitor& v) {
    v.Field("m_scareRadius", m_scareRadius);
    v.Field("m_calmSeconds", m_calmSeconds);
    v.Field("m_wanderRadius", m_wanderRadius);
    v.Field("m_wanderSpeed", m_wanderSpeed);
    v.Field("m_fleeSpeed", m_fleeSpeed);
}

void Bird::Start() {
    m_agent = GetComponent<ZDGameplay::FlockAgent>();
    if (!m_agent) m_agent = GetGameObject()->AddComponent<ZDGameplay::FlockAgent>();
    m_agent->RegisterFlockableAgent(this);
    if (BirdFlock* flock = m_flock.Get())
        if (auto* lead = flock->GetComponent<ZDGameplay::FlockLead>()) m_agent->SetFlockLead(lead);
    m_ground = GetTransform()->Position().y;
    const eng::Vector3 p = GetTransform()->Position();
    // Taking the phase from the position keeps birds in different places from hopping in step.
    m_hop = std::fmod(std::fabs(p.x * 1.7f + p.z * 2.3f), 6.2831853f);
}

void Bird::Update() {
    Step(eng::Time::DeltaTime());
}

void Bird::Step(float dt) {
    const BirdFlock* flock = m_flock.Get();
    const bool scattered = flock && flock->Scattered();
    // Up when the flock takes flight, down again when it lands.
    const float targetHeight = scattered ? 7.0f + std::sin(m_hop) * 1.5f : 0.0f;
    // The climb speed eases towards 2.5 times the height gap. From the ground with a target of 7
    // and dt 0.05, m_lift becomes 17.5 * 0.3 = 5.25 and the height 0.26, already enough for
    // Flying().
    m_lift += ((targetHeight - m_height) * 2.5f - m_lift) * std::min(1.0f, dt * 6.0f);
    m_height = std::max(0.0f, m_height + m_lift * dt);
    eng::Transform* t = GetTransform();
    eng::Vector3 p = t->Position() + eng::Vector3(m_velocity.x, 0.0f, m_velocity.z) * dt;
    m_hop += dt * (Flying() ? 2.0f : 9.0f);
    // The hop scales with speed, so a standing bird stays down; the negative half of the sine is
    // time on the ground.
    const float hop = Flying() ? 0.0f : std::max(0.0f, std::sin(m_hop)) * 0.12f * std::min(1.0f, m_velocity.Magnitude());
    p.y = m_ground + m_height + hop;
    const eng::Vector3 flat(m_velocity.x, 0.0f, m_velocity.z);
    if (flat.SqrMagnitude() > 0.04f) t->SetPositionAndRotation(p, eng::Quaternion::LookRotation(flat, eng::Vector3::up()));
    else t->SetPosition(p);
    // Wings beat in flight and fold on the ground.
    m_flap += dt * (Flying() ? 22.0f : 0.0f);
    const float wing = Flying() ? std::sin(m_flap) * 55.0f : 0.0f;
    if (eng::Transform* w = m_wingL.Get()) w->SetLocalEulerAngles({0, 0, wing});
    if (eng::Transform* w = m_wingR.Get()) w->SetLocalEulerAngles({0, 0, -wing});
}

void Bird::Reflect(eng::FieldVisitor& v) {
    v.Field("m_wingL", m_wingL);
    v.Field("m_wingR", m_wingR);
    v.Field("m_flock", m_flock);
}

// ---- cars ------------------------------------------------------------------------------------

void SplineCar::Start() {
    m_body = GetComponent<eng::Rigidbody>();
    if (const ZDGameplay::Spline* s = m_spline.Get()) m_length = std::max(s->GetLengthApproximately(0, 1, 200), 1.0f);
    m_current = m_speed;
}

void SplineCar::FixedUpdate() {
    if (m_loose) return;
    eng::Rigidbody* body = m_body.Get();
    const ZDGameplay::Spline* spline = m_spline.Get();
    // m_loose is never cleared, so a car whose body has turned non-kinematic stays off the spline
    // for good. A missing spline only skips the step.
    if (!spline || (body && !body->IsKinematic())) {
        m_loose = body && !body->IsKinematic();  // knocked: a prop like the others from now on
        return;
    }
    const float dt = eng::Time::FixedDeltaTime();
    eng::Transform* t = GetTransform();
    const eng::Vector3 at = t->Position(), ahead = t->Forward();
    eng::Vector3 creature;
    bool blocked = false;
    if (CreaturePosition(creature)) {
        const eng::Vector3 to(creature.x - at.x, 0.0f, creature.z - at.z);
        const float d = to.Magnitude();
        // Within 2.5 units the creature blocks from any side, which also keeps a zero d out of the
        // division. Further out it must lie within about 70 degrees of straight ahead.
        blocked = d < m_stopDistance && (d < 2.5f || eng::Vector3::Dot(to / d, ahead) > 0.35f);
    }
    const float target = blocked ? 0.0f : m_speed;
    const float accel = blocked ? 14.0f : 4.0f;
    // Braking is harder than pulling away: from 7 m/s the car stops in 0.5 seconds over about 1.75
    // m, but needs 1.75 seconds to regain that speed.
    m_current += std::clamp(target - m_current, -accel * dt, accel * dt);
    if (m_current <= 0.0f) return;
    m_u += m_current * dt / m_length;
    // Wrapping keeps the excess, so 1.003 continues at 0.003 without losing distance.
    if (m_u >= 1.0f) m_u -= std::floor(m_u);
    eng::Vector3 p = spline->GetPoint(m_u);
    // The car keeps its own height; the spline steers it only in plan.
    p.y = at.y;
    eng::Vector3 dir = spline->GetVelocity(m_u);
    dir.y = 0.0f;
    const eng::Quaternion rot = dir.SqrMagnitude() > 1e-6f ? eng::Quaternion::LookRotation(dir, eng::Vector3::up()) : t->Rotation();
    if (body) {
        body->MovePosition(p);
        body->MoveRotation(rot);
    } else {
        t->SetPositionAndRotation(p, rot);
    }
}

// m_length and m_current are left out because Start derives them.
void SplineCar::Reflect(eng::FieldVisitor& v) {
    v.Field("m_spline", m_spline);
    v.Field("m_speed", m_speed);
    v.Field("m_u", m_u);
    v.Field("m_stopDistance", m_stopDistance);
}

ZD_REGISTER_TYPE(BirdFlock);
ZD_REGISTER_TYPE(Bird);
ZD_REGISTER_TYPE(SplineCar);
