#pragma once
// A flock: a leader (moved by its IFlockLead) and agents that follow it, keep their distance from one
// another and match its speed. Distances are measured on the ground plane.
#include <functional>
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace eng {
class Transform;
}

namespace ZDGameplay {

class FlockAgent;

class IFlockLead {
public:
    virtual ~IFlockLead() = default;
    virtual eng::Vector3 GetVelocity() = 0;
    virtual eng::Transform* GetTransform() = 0;
};

class IFlockableAgent {
public:
    virtual ~IFlockableAgent() = default;
    virtual void SetVelocity(eng::Vector3 velocity) = 0;
    virtual eng::Vector3 GetCurrentVelocity() = 0;
};

class FlockLead : public eng::Behaviour {
public:
    using CanDoDelegate = std::function<bool(FlockAgent*)>;

    void RegisterFlockable(IFlockLead* lead) { m_flockLead = lead; }
    /// Adds the agent (no check for duplicates); returns the flock's size.
    int RegisterFlockAgent(FlockAgent* agent);
    void RemoveAgent(FlockAgent* agent);
    void ClearAgentList() { m_flockAgentPawns.clear(); }
    eng::Vector3 GetLeadVelocity() const;
    eng::Transform* GetLeadTransform() const;
    eng::Vector3 CumulativeRepulsiveForce(const FlockAgent* agent) const;
    float RepulsiveForce(float distance) const { return m_repulsiveRange / distance; }
    FlockAgent* GetClosestAgent(const FlockAgent* fromTarget) const;
    /// Among agents that `canDo` accepts, the nearest whose squared ground distance is below `radius`
    /// (compared with the squared distance as given).
    FlockAgent* GetClosestAgentThatCanDoSomething(const FlockAgent* fromAgent, const CanDoDelegate& canDo,
                                                  float radius) const;
    int SizeOfFlock() const { return static_cast<int>(m_flockAgentPawns.size()); }
    eng::Vector3 GetCentrePosition() const;
    const std::vector<FlockAgent*>& Agents() const { return m_flockAgentPawns; }

    float RepulsiveRange() const { return m_repulsiveRange; }
    float MinAttractionRange() const { return m_minAttractionRange; }
    float MaxAttractionRange() const { return m_maxAttractionRange; }
    float RepulsionWeighting() const { return m_repulsionWeighting; }
    float VelocityMatchWeighting() const { return m_velocityMatchWeighting; }
    float AttractionWeighting() const { return m_attractionWeighting; }
    float MaxVelocity() const { return m_maxVelocity; }

    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    float m_repulsiveRange = 1.5f;
    float m_minAttractionRange = 2.0f;
    float m_maxAttractionRange = 8.0f;
    float m_repulsionWeighting = 2.0f;
    float m_velocityMatchWeighting = 0.5f;
    float m_attractionWeighting = 46.8f;
    float m_maxVelocity = 10.0f;

private:
    std::vector<FlockAgent*> m_flockAgentPawns;
    IFlockLead* m_flockLead = nullptr;
};

class FlockAgent : public eng::Behaviour {
public:
    enum class FollowMode { NORMAL = 0, DONT_MOVE_TOWARDS_LEADER = 1 };

    void RegisterFlockableAgent(IFlockableAgent* agent) { m_flockableAgent = agent; }
    void SetCanMove(bool canMove) { m_canMove = canMove; }
    void SetFollowMode(FollowMode mode) { m_followMode = mode; }
    /// Leaves the old leader's flock, joins `lead`'s.
    void SetFlockLead(FlockLead* lead);
    void RemoveFlockLead();
    FlockLead* GetFlockLead() const { return m_flockLead.Get(); }
    eng::Vector3 LastKnownVelocity() const { return m_lastKnownVelocity; }
    float PersonalSpaceWeighting() const { return m_personalSpaceWeighting; }
    FollowMode GetFollowMode() const { return m_followMode; }
    /// The steering velocity before the speed limit.
    eng::Vector3 FlockVelocity() const;
    /// One step: the limited flock velocity handed to the agent (zero when it cannot move).
    void Step();

    void Start() override;
    void Update() override { Step(); }
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    float m_minPersonalSpaceWeighting = 0.8f;
    float m_maxPersonalSpaceWeighting = 1.25f;

private:
    bool m_canMove = true;
    float m_personalSpaceWeighting = 1.0f;
    eng::Ref<FlockLead> m_flockLead;
    eng::Vector3 m_lastKnownVelocity;
    IFlockableAgent* m_flockableAgent = nullptr;
    FollowMode m_followMode = FollowMode::NORMAL;
};

}  // namespace ZDGameplay
