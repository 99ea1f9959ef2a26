#pragma once
// One piece of a wall cube. It stays frozen in its wall (a kinematic body) until released; then it
// falls as rubble, may shake the phone and loosens weakly held neighbours (the cascade).
// No per-frame work: everything runs from hits, contacts and frame tasks.
#include <vector>

#include "engine/base/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "game/util/InterfaceRef.h"

namespace eng {
class Collider;
class Rigidbody;
class Transform;
}  // namespace eng
class Block;

/// What holds the blocks under it until it lets them go (a destructible wall): each block registers
/// with the nearest holder above it when it wakes and leaves it when destroyed.
class BlockHolder {
public:
    virtual ~BlockHolder() = default;
    virtual void RegisterBlock(Block* block) = 0;
    virtual void UnregisterBlock(Block* block) = 0;
};

/// What the blocks did since start, for reports and tests.
struct BlockStats {
    int released = 0;          ///< ReleaseBlock calls that released a block
    int cascadeReleased = 0;   ///< of which from a cascade
    int destroyedByWater = 0;  ///< pieces lost in water (a block with what hangs on it)
    int haptics = 0;           ///< pulses triggered
    int cascadesRun = 0;       ///< cascade tasks that ran their step
};

class Block : public eng::Behaviour {
public:
    static constexpr float WATER_PARTICLE_OFFSET = 7.0f;
    static constexpr float RANDOM_ATTACHMENT_DISTANCE = 2.0f;
    static constexpr float CASCADE_WAIT_TIME = 0.2f;
    static constexpr int MAX_FRAME_TASKS = 5;
    static constexpr int MAX_HAPTICS = 1;
    static constexpr float NEIGHBOUR_CHECK = 2.0f;
    static constexpr float DISTANCE_EPSILON = 0.01f;
    static constexpr float MIN_DISTANCE_CHECK = 0.25f;
    /// How near (metres) a landed piece of rubble must be to a loose one for that one to land too.
    static constexpr float LANDING_CONTACT = 0.05f;
    static constexpr float ONE_OVER_MULTIPLIER = 40.0f;
    static constexpr int MAX_NEIGHBOURS = 6;  ///< a cascaded block falls with at most this many (itself included)

    /// Breaks the block loose; `origin` is the world point the hit came from. Once only.
    void ReleaseBlock(eng::Vector3 origin);
    /// Ends the wall hold: the block may be released from now on.
    void AllowReleasing();
    /// Cascade step: releases the block when few blocks lie around `collider`.
    void Activate(eng::Collider* collider);
    /// Glues the block to a random neighbour along one axis.
    void RandomlyAttach();

    bool Released() const { return m_released; }
    bool CanBeReleased() const { return m_canBeReleased; }
    bool IsGlued() const { return static_cast<bool>(parent); }
    /// The wall holding this block, or null.
    BlockHolder* ParentWall() const;
    eng::Rigidbody* Body() const;
    eng::Collider* GetCollider();

    void Awake() override;
    void OnDestroy() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    /// True once the block (with its clump) has come down: it touched the ground, or rubble that
    /// had; the creature can swallow it from then on.
    bool Landed() const;

    eng::Ref<eng::Transform> parent;
    eng::Ref<eng::Collider> collider;

    // Shared across all blocks.
    static inline int s_activeFrameTasks = 0;  ///< cascades running their step
    static inline int s_activeHaptics = 0;     ///< haptic pulses given in this frame
    using Stats = BlockStats;
    /// Tallies for reports and tests (not part of the behaviour).
    static Stats& GetStats() { return s_stats; }
    static void ResetForTests();

private:
    void Unregister();
    static eng::FrameTask HapticCooldown();
    static eng::FrameTask Cascade(eng::Vector3 center, float radius);
    /// Neighbour count around `center` on the block layer, remembered for the rest of the frame
    /// (nothing moves between physics steps, so a second cascade asking again gets the same answer).
    static int NeighbourCount(eng::Collider* around, eng::Vector3 center);
    /// Moves this block's clump to the landed layer, and with it the loose rubble lying on it.
    void Land();

    eng::Ref<eng::Rigidbody> m_rigidbody;
    bool m_canBeReleased = true;
    bool m_hasParentWall = false;
    bool m_released = false;
    ZDGameplay::InterfaceRef<BlockHolder> m_parentWall;
    bool m_inCascade = false;

    static inline Stats s_stats;
};
