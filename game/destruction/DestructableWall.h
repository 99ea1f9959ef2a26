#pragma once
// An optional health layer over the blocks below it: they cannot break loose one by one until the
// wall's accumulated damage reaches its health; then all of them may, at once.
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "game/destruction/Block.h"

namespace eng {
class Collider;
class Material;
}  // namespace eng
class CubeSlicer;
class DestructableWallCollider;

class DestructableWall : public eng::Behaviour, public BlockHolder {
public:
    static constexpr float MIN_HEALTH_TOLLERANCE = 0.1f;

    bool IsAlive() const;
    float GetTotalHealth() const { return m_baseHealth * m_healthMult; }
    /// Adds damage; reaching the health lets every block go (unless the slicer is still cutting).
    void ApplyHit(float strength);
    /// Lets every registered block break loose, removes the hit collider, then this component.
    void AllowBlocksToRelease();
    /// Forces `mat` onto the blocks (a block that already shows it ends the walk).
    void SetBlocksMaterialOverride(eng::Material* mat);
    void RegisterBlock(Block* block) override;
    void UnregisterBlock(Block* block) override;
    void RegisterWallCollider(DestructableWallCollider* wallCollider);

    float TotalDamage() const { return m_totalDamage; }
    int BlockCount() const { return static_cast<int>(m_blocks.size()); }
    eng::Collider* InitialCollider() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    float m_baseHealth = 0.0f;
    float m_healthMult = 1.0f;
    eng::Ref<CubeSlicer> m_slicer;
    bool m_waitingForSlicerToFinish = false;

private:
    /// Applies the stored override to one block; false when the block already showed it.
    bool ApplyOverride(Block* block);

    float m_totalDamage = 0.0f;
    std::vector<eng::Ref<Block>> m_blocks;
    eng::Ref<eng::Collider> m_collider;
    eng::Ref<eng::Material> m_materialOverride;
    eng::Ref<DestructableWallCollider> m_wallCollider;
    bool m_released = false;
};
