/*
 * Turns physics contacts into broken walls. A solid collision passes its hit to a wall or releases
 * the struck block, while a trigger contact releases blocks, lets dead walls shed theirs, wakes
 * kinematic props and brakes this object's own body. Only the trigger path filters by layer and
 * slows the body. Both paths hand the block this object's position when they release it.
 */
#include "game/destruction/WallDestroyer.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/destruction/Block.h"
#include "game/destruction/Building.h"
#include "game/destruction/DestructableWall.h"
#include "game/destruction/DestructableWallCollider.h"
#include "game/destruction/ImpactPool.h"

void WallDestroyer::Start() { TakeBody(); }

// Runs its work once, from whichever of Start, a trigger contact or ApplySlowdown comes first, so
// a contact that arrives before Start still finds the mask and body. Later changes to
// m_collisionLayers, or a body added afterwards, are not picked up.
void WallDestroyer::TakeBody() {
    if (m_maskBuilt) return;
    m_rb = GetComponent<eng::Rigidbody>();
    m_collisionsMask = eng::LayerMask();
    for (const std::string& name : m_collisionLayers) {
        int layer = eng::LayerMask::NameToLayer(name);
        // An unknown layer name is left out of the mask with a warning, and the remaining names
        // still count.
        if (layer >= 0) m_collisionsMask = m_collisionsMask.With(layer);
        else eng::Log::Warning("WallDestroyer: no layer named '" + name + "'", Name());
    }
    m_maskBuilt = true;
}

void WallDestroyer::OnCollisionEnter(const eng::Collision& collision) {
    if (!m_canDestroyBuildings || !collision.gameObject) return;
    eng::GameObject* other = collision.gameObject;
    // The wall test uses the object that was hit, before the switch to the body's object below. It
    // ends the handling even when the collider has no wall.
    if (auto* wc = other->GetComponent<DestructableWallCollider>()) {
        if (DestructableWall* wall = wc->Wall()) wall->ApplyHit(m_strength);
        return;
    }
    // A block glued to another is part of that block's body: the body's object is what was hit.
    if (collision.rigidbody) other = collision.rigidbody->GetGameObject();
    if (Block* block = other->GetComponent<Block>()) {
        // The building is looked up and its dust raised before ReleaseBlock, since the release
        // takes the block out of its building.
        if (Building* building = other->GetComponentInParent<Building>(true))
            if (ImpactPool* pool = ImpactPool::Instance())
                // Where the block is: a cut piece keeps its cube's pivot, which can lie metres
                // from the piece, so its collider tells where the hit happened.
                pool->PlayImpact(block->GetCollider() ? block->GetCollider()->GetBounds().center
                                                      : other->GetTransform()->Position(),
                                 building->BuildingSize());
        block->ReleaseBlock(GetTransform()->Position());
    }
}

void WallDestroyer::OnTriggerEnter(eng::Collider* other) {
    if (!other) return;
    TakeBody();
    eng::GameObject* go = other->GetGameObject();
    // The collider's own object must be on a listed layer, and this holds for props as well as
    // blocks and walls.
    if (!m_collisionsMask.Contains(go->Layer())) return;
    if (Block* block = go->GetComponent<Block>()) {
        if (!m_canDestroyBuildings) return;
        // Asked before the release, which moves the block out of its building.
        Building* building = block->Released() ? nullptr : go->GetComponentInParent<Building>(true);
        block->ReleaseBlock(GetTransform()->Position());
        const double now = eng::Time::GameTimeAsDouble();
        // Dust needs a block that was still in a building and that this call really released. With
        // an interval of 0.15, releases at 10.00, 10.10 and 10.16 seconds raise dust at the first
        // and third only.
        if (building && block->Released() && m_dustInterval > 0 && now - m_lastDust >= m_dustInterval)
            if (ImpactPool* pool = ImpactPool::Instance()) {
                m_lastDust = now;
                pool->PlayImpact(block->GetCollider() ? block->GetCollider()->GetBounds().center : go->GetTransform()->Position(),
                                 building->BuildingSize());
            }
        ApplySlowdown(m_wallImpactSlowdown);
    } else if (auto* wc = go->GetComponent<DestructableWallCollider>()) {
        if (!m_canDestroyBuildings) return;
        // A wall still alive keeps its blocks here and only brakes the body.
        if (DestructableWall* wall = wc->Wall(); wall && !wall->IsAlive()) wall->AllowBlocksToRelease();
        ApplySlowdown(m_wallImpactSlowdown);
    } else if (eng::Rigidbody* body = other->AttachedRigidbody()) {
        ApplySlowdown(m_propsImpactSlowdown);
        // A kinematic body ignores forces, so the prop has to become dynamic before physics can
        // push it.
        if (body->IsKinematic()) body->SetIsKinematic(false);
    }
}

void WallDestroyer::ApplySlowdown(float amount) {
    TakeBody();
    eng::Rigidbody* rb = m_rb.Get();
    if (!rb) return;
    eng::Vector3 v = rb->Velocity();
    // With a minimum of 0 or more, this also keeps a body at rest from reaching Normalized, where
    // it has no direction.
    if (v.Magnitude() <= m_minimumVelocityMagnitude) return;
    float strength = eng::Random::Range(amount * SLOWDOWN_FORCE_RANDOM_AMOUNT, amount);
    rb->AddForce(-v.Normalized() * strength, eng::ForceMode::Impulse);
}

void WallDestroyer::Reflect(eng::FieldVisitor& v) {
    v.Field("m_strength", m_strength);
    v.Field("m_wallImpactSlowdown", m_wallImpactSlowdown);
    v.Field("m_propsImpactSlowdown", m_propsImpactSlowdown);
    v.Field("m_minimumVelocityMagnitude", m_minimumVelocityMagnitude);
    v.Field("m_canDestroyBuildings", m_canDestroyBuildings);
    v.Field("m_collisionLayers", m_collisionLayers);
    v.Field("m_dustInterval", m_dustInterval);
}

ZD_REGISTER_TYPE(WallDestroyer);
