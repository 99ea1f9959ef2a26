/*
 * Steers a group of agents around a leader. Each frame an agent's Step asks FlockVelocity for the
 * sum of the leader's velocity, a pull towards the leader and a push away from neighbours, limits
 * it and hands it to its IFlockableAgent. FlockLead keeps raw pointers to its agents, and each
 * agent keeps a Ref back. SetFlockLead and RemoveFlockLead update both sides, so membership should
 * change through them.
 */
#include "game/rivals/Flock.h"

#include <algorithm>

#include <cstdint>
#include "engine/content/TypeRegistry.h"
#include "engine/object/Transform.h"

namespace ZDGameplay {
namespace {

// Drops the height, so agents on a slope or step are compared by ground distance alone.
eng::Vector3 Flat(eng::Vector3 v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace

int FlockLead::RegisterFlockAgent(FlockAgent* agent) {
    m_flockAgentPawns.push_back(agent);
    return SizeOfFlock();
}

// Removes the first match only; an agent that is not in the list is ignored.
void FlockLead::RemoveAgent(FlockAgent* agent) {
    auto it = std::find(m_flockAgentPawns.begin(), m_flockAgentPawns.end(), agent);
    if (it != m_flockAgentPawns.end()) m_flockAgentPawns.erase(it);
}

void FlockLead::OnDestroy() {
    // The agents must not keep pointing at a leader that is gone.
    auto agents = m_flockAgentPawns;
    // RemoveFlockLead can call back into RemoveAgent and erase from the member list, so the loop
    // walks a copy.
    for (FlockAgent* a : agents) a->RemoveFlockLead();
    m_flockAgentPawns.clear();
}

eng::Vector3 FlockLead::GetLeadVelocity() const {
    return m_flockLead ? m_flockLead->GetVelocity() : eng::Vector3();
}

eng::Transform* FlockLead::GetLeadTransform() const {
    if (m_flockLead)
        if (eng::Transform* t = m_flockLead->GetTransform()) return t;
    // With no registered leader, or one without a transform, the flock gathers around this object
    // itself.
    return const_cast<FlockLead*>(this)->GetTransform();
}

eng::Vector3 FlockLead::CumulativeRepulsiveForce(const FlockAgent* agent) const {
    const eng::Vector3 a = Flat(agent->GetTransform()->Position());
    // The reach is ten times m_repulsiveRange, squared to spare a root for distant agents: a range
    // of 1.5 gives 225, or 15 units.
    const float limitSq = 100.0f * m_repulsiveRange * m_repulsiveRange;
    eng::Vector3 sum;
    for (const FlockAgent* other : m_flockAgentPawns) {
        if (other == agent) continue;
        const eng::Vector3 d = Flat(other->GetTransform()->Position()) - a;
        const float sq = d.SqrMagnitude();
        if (sq >= limitSq || sq <= 0.0f) continue;  // out of reach, or standing on the same spot
        const float distance = std::sqrt(sq);
        // d points at the neighbour, so subtracting it pushes away. The second division turns d
        // into a unit vector, leaving a push of range over distance: 0.5 at 3 units and 0.15 at 10
        // for a range of 1.5.
        sum -= d * (RepulsiveForce(distance) / distance);
    }
    return sum;
}

FlockAgent* FlockLead::GetClosestAgent(const FlockAgent* fromTarget) const {
    // An empty delegate accepts every agent and the infinite radius excludes none by distance.
    return GetClosestAgentThatCanDoSomething(fromTarget, nullptr, INFINITY);
}

FlockAgent* FlockLead::GetClosestAgentThatCanDoSomething(const FlockAgent* from, const CanDoDelegate& canDo,
                                                         float radius) const {
    if (!from) return nullptr;
    const eng::Vector3 p = Flat(from->GetTransform()->Position());
    FlockAgent* best = nullptr;
    // The limit starts as the radius unsquared, so a caller passes 25 to search within 5 units.
    // The strict comparison below keeps the earlier agent on a tie.
    float bestSq = radius;
    for (FlockAgent* other : m_flockAgentPawns) {
        if (other == from || (canDo && !canDo(other))) continue;
        const float sq = (Flat(other->GetTransform()->Position()) - p).SqrMagnitude();
        if (sq < bestSq) {
            bestSq = sq;
            best = other;
        }
    }
    return best;
}

eng::Vector3 FlockLead::GetCentrePosition() const {
    eng::Vector3 sum = GetLeadTransform()->Position();
    for (const FlockAgent* a : m_flockAgentPawns) sum += a->GetTransform()->Position();
    // The leader counts as one member, so the divisor is at least 1. A leader at x 0 with agents
    // at 3 and 6 gives 3.
    return sum / static_cast<float>(m_flockAgentPawns.size() + 1);
}

void FlockLead::Reflect(eng::FieldVisitor& v) {
    v.Field("m_repulsiveRange", m_repulsiveRange);
    v.Field("m_minAttractionRange", m_minAttractionRange);
    v.Field("m_maxAttractionRange", m_maxAttractionRange);
    v.Field("m_repulsionWeighting", m_repulsionWeighting);
    v.Field("m_velocityMatchWeighting", m_velocityMatchWeighting);
    v.Field("m_attractionWeighting", m_attractionWeighting);
    v.Field("m_maxVelocity", m_maxVelocity);
}

void FlockAgent::SetFlockLead(FlockLead* lead) {
    // Leaving first means that setting the same leader again does not list the agent twice. A null
    // lead simply leaves the flock.
    if (FlockLead* old = m_flockLead.Get()) old->RemoveAgent(this);
    m_flockLead = lead;
    if (lead) lead->RegisterFlockAgent(this);
}

void FlockAgent::RemoveFlockLead() {
    if (FlockLead* old = m_flockLead.Get()) old->RemoveAgent(this);
    m_flockLead = nullptr;
}

void FlockAgent::Start() {
    // Uniform between the two, drawn from where the agent starts rather than from the engine's
    // generator: a flock never shifts the game's random draws.
    const eng::Vector3 p = GetTransform()->Position();
    // The cast goes through a signed integer because converting a negative float straight to
    // unsigned is undefined. Each axis has its own multiplier, so swapped coordinates normally
    // give different values.
    uint32_t h = static_cast<uint32_t>(static_cast<int32_t>(p.x * 97.0f)) * 73856093u ^
                 static_cast<uint32_t>(static_cast<int32_t>(p.z * 89.0f)) * 19349663u ^
                 static_cast<uint32_t>(static_cast<int32_t>(p.y * 83.0f)) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The low 24 bits become a share from 0 to 1, both ends included. An agent starting at the
    // origin hashes to 0 and gets the minimum, 0.8 by default; a share of 0.5 would give 1.025.
    const float u = static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
    m_personalSpaceWeighting = m_minPersonalSpaceWeighting + (m_maxPersonalSpaceWeighting - m_minPersonalSpaceWeighting) * u;
}

void FlockAgent::OnDestroy() {
    // The leader's list holds raw pointers, so an agent must leave it before it is gone.
    RemoveFlockLead();
}

eng::Vector3 FlockAgent::FlockVelocity() const {
    const FlockLead* lead = m_flockLead.Get();
    if (!lead) return {};
    float wr = lead->RepulsionWeighting();
    const float wv = lead->VelocityMatchWeighting(), wa = lead->AttractionWeighting();
    const eng::Vector3 repulsion = lead->CumulativeRepulsiveForce(this);
    eng::Vector3 attraction;
    if (m_followMode == FollowMode::DONT_MOVE_TOWARDS_LEADER) {
        // In this mode the pull is left out and the push cut to a twentieth, 2.0 becoming 0.1,
        // while the leader's velocity still counts.
        wr *= 0.05f;
    } else {
        const eng::Vector3 toLeader = Flat(lead->GetLeadTransform()->Position() - GetTransform()->Position());
        // The pull has full strength beyond the range and none within it. With default weights, a
        // leader moving away at 3 and an agent 9 units behind give 1.5 + 46.8 = 48.3, which Step
        // cuts to 10.
        if (toLeader.Magnitude() > lead->MaxAttractionRange()) attraction = toLeader.Normalized();
    }
    return lead->GetLeadVelocity() * wv + attraction * wa + repulsion * (wr * m_personalSpaceWeighting);
}

void FlockAgent::Step() {
    const FlockLead* lead = m_flockLead.Get();
    eng::Vector3 v;
    if (m_canMove && lead) v = eng::Vector3::ClampMagnitude(FlockVelocity(), lead->MaxVelocity());
    m_lastKnownVelocity = v;
    // Sent even when v is zero, so an agent that may not move or has lost its leader is told to
    // stop.
    if (m_flockableAgent) m_flockableAgent->SetVelocity(v);
}

// Only the bounds are listed; the weighting itself is worked out from them in Start.
void FlockAgent::Reflect(eng::FieldVisitor& v) {
    v.Field("m_minPersonalSpaceWeighting", m_minPersonalSpaceWeighting);
    v.Field("m_maxPersonalSpaceWeighting", m_maxPersonalSpaceWeighting);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::FlockLead);
ZD_REGISTER_TYPE(ZDGameplay::FlockAgent);
