/*
 * Pools damage for a group of registered blocks and holds them until the total reaches the wall's
 * health. Hits add up in ApplyHit, and AllowBlocksToRelease then frees the blocks, the hit
 * collider and this component together. While cutting is pending the release is held back, and
 * Update catches up once the master is finished. OnDestroy covers a wall removed before any
 * release.
 */
#include "game/destruction/DestructableWall.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/destruction/Block.h"
#include "game/destruction/CubeSlicer.h"
#include "game/destruction/DestructableWallCollider.h"
#include "game/destruction/SliceableManager.h"

void DestructableWall::Awake() {
    // The wall's own collider only describes its shape: it is kept for the hit collider and
    // removed (at the end of the frame). The wall stays: it holds its blocks until its health is
    // used up, and only then removes itself.
    m_collider = GetComponent<eng::Collider>();
    if (eng::Collider* c = m_collider.Get()) eng::Object::Destroy(c);
}

void DestructableWall::RegisterWallCollider(DestructableWallCollider* wallCollider) { m_wallCollider = wallCollider; }

// Valid only until the removal requested in Awake takes effect, so the shape must be read before
// then.
eng::Collider* DestructableWall::InitialCollider() const { return m_collider.Get(); }

bool DestructableWall::IsAlive() const {
    float total = GetTotalHealth();
    return m_baseHealth >= MIN_HEALTH_TOLLERANCE && total >= MIN_HEALTH_TOLLERANCE && m_totalDamage < total;
}

// With base health 50 and multiplier 2, hits of 60 and 40 reach 100 and release the blocks; later
// hits return early.
void DestructableWall::ApplyHit(float strength) {
    float total = GetTotalHealth();
    if (m_baseHealth < MIN_HEALTH_TOLLERANCE || total < MIN_HEALTH_TOLLERANCE) return;
    if (m_totalDamage >= total) return;
    m_totalDamage += strength;
    if (m_totalDamage >= total && !m_waitingForSlicerToFinish) AllowBlocksToRelease();
}

void DestructableWall::AllowBlocksToRelease() {
    if (m_released) return;
    m_released = true;
    // The list is moved out first, so a block that unregisters during the loop cannot invalidate
    // the iteration.
    std::vector<eng::Ref<Block>> blocks = std::move(m_blocks);
    m_blocks.clear();
    for (const eng::Ref<Block>& r : blocks)
        if (Block* b = r.Get()) b->AllowReleasing();
    if (DestructableWallCollider* wc = m_wallCollider.Get()) eng::Object::Destroy(wc->GetGameObject());
    eng::Object::Destroy(this);
}

void DestructableWall::Update() {
    CubeSlicer* slicer = m_slicer.Get();
    // The master copy never releases its blocks here.
    if ((slicer && slicer->IsMaster()) || !m_waitingForSlicerToFinish) return;
    SliceableManager* manager = SliceableManager::Instance();
    if (!manager || !manager->IsSlicerFinished(slicer ? slicer->ID() : std::string(CubeSlicer::DEFAULT_NAME))) return;
    m_waitingForSlicerToFinish = false;
    // Damage taken during the wait was only summed, so a wall already used up must let go now.
    if (!IsAlive()) AllowBlocksToRelease();
}

void DestructableWall::OnDestroy() {
    // A wall that goes without having let its blocks go (its object is destroyed) must not leave
    // them frozen for good: they become ordinary blocks.
    if (m_released) return;
    std::vector<eng::Ref<Block>> blocks = std::move(m_blocks);
    m_blocks.clear();
    // A block that now names another wall as its parent stays held by that one.
    for (const eng::Ref<Block>& r : blocks)
        if (Block* b = r.Get(); b && b->ParentWall() == this) b->AllowReleasing();
}

bool DestructableWall::ApplyOverride(Block* block) {
    eng::Material* mat = m_materialOverride.Get();
    auto* renderer = block ? block->GetComponent<eng::MeshRenderer>() : nullptr;
    if (!renderer) return true;
    if (renderer->SharedMaterial() == mat) {
        // Dropping the stored override also means blocks registered later keep their own material.
        m_materialOverride.Reset();
        return false;
    }
    renderer->SetSharedMaterial(mat);
    return true;
}

// Null clears the override for future blocks but leaves materials already applied.
void DestructableWall::SetBlocksMaterialOverride(eng::Material* mat) {
    m_materialOverride = mat;
    if (!mat) return;
    for (const eng::Ref<Block>& r : m_blocks)
        if (!ApplyOverride(r.Get())) break;
}

void DestructableWall::RegisterBlock(Block* block) {
    if (!block) return;
    m_blocks.emplace_back(block);
    if (m_materialOverride) ApplyOverride(block);
}

// Removes one entry only, and RegisterBlock does not filter duplicates, so calls must pair up.
void DestructableWall::UnregisterBlock(Block* block) {
    for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it)
        if (it->Get() == block) {
            m_blocks.erase(it);
            return;
        }
}

void DestructableWall::Reflect(eng::FieldVisitor& v) {
    v.Field("m_baseHealth", m_baseHealth);
    v.Field("m_healthMult", m_healthMult);
    v.Field("m_slicer", m_slicer);
    v.Field("m_waitingForSlicerToFinish", m_waitingForSlicerToFinish);
}

ZD_REGISTER_TYPE(DestructableWall);
