/*
 * Takes a loose piece from landing to being swallowed. A ground hit may spawn a smoke puff, which
 * FollowSmoke keeps above the piece until the puff is gone. Collected ends that phase: it removes
 * the smoke, switches the colliders off and starts Flight, which waits, then moves the piece to
 * the target and deactivates it. The tasks look up their references again each frame, since the
 * objects behind them can vanish in between.
 */
#include "game/destruction/Rubble.h"

#include "engine/base/Random.h"
#include "engine/content/Instantiate.h"
#include "engine/content/LayerMask.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/base/Time.h"
#include "game/core/GameplayEvents.h"
#include "game/destruction/BlockManager.h"
#include "game/util/TagsAndLayers.h"

eng::ParticleSystem* Rubble::Smoke() const { return m_smoke.Get(); }

void Rubble::Start() { TakeParts(); }

// Runs once, from Start or Collected, whichever comes first, so a piece collected before its first
// frame still has its colliders listed to be switched off.
void Rubble::TakeParts() {
    if (m_partsTaken) return;
    m_partsTaken = true;
    m_rb = GetComponent<eng::Rigidbody>();
    std::vector<eng::Collider*> found;
    GetComponentsInChildren(found);
    m_colliders.clear();
    for (eng::Collider* c : found)
        if (c->IsActiveAndEnabled()) m_colliders.emplace_back(c);
    m_colliders.emplace_back(GetComponent<eng::Collider>());
}

void Rubble::OnCollisionEnter(const eng::Collision& collision) {
    if (!collision.gameObject || m_collected) return;
    if (collision.gameObject->Layer() != eng::LayerMask::NameToLayer(TagsAndLayers::LAYER_GROUND)) return;
    // The draw from 0 to 100 must be at most 2.5, so about one ground hit in 40 smokes.
    if (eng::Random::Range(0.0f, SMOKE_SPAWN_MAX) <= SMOKE_SPAWN_CHANCE) SpawnSmoke();
}

void Rubble::SpawnSmoke() {
    if (m_smoke) return;  // one puff follows a piece at a time
    BlockManager* manager = BlockManager::Exist() ? BlockManager::Instance() : nullptr;
    eng::ParticleSystem* templ = manager ? manager->smoke() : nullptr;
    if (!templ) return;
    eng::Rigidbody* rb = m_rb.Get();
    eng::Vector3 at = rb ? rb->WorldCenterOfMass() : GetTransform()->Position();
    eng::GameObject* copy = eng::Instantiate(templ->GetGameObject(), at, eng::Quaternion::identity());
    if (!copy) return;
    copy->SetActive(true);
    m_smoke = copy->GetComponent<eng::ParticleSystem>();
    if (m_smoke) StartTask(FollowSmoke());
}

eng::FrameTask Rubble::FollowSmoke() {
    while (eng::ParticleSystem* smoke = m_smoke.Get()) {
        eng::Rigidbody* rb = m_rb.Get();
        eng::Vector3 at = rb ? rb->WorldCenterOfMass() : GetTransform()->Position();
        smoke->GetTransform()->SetPosition(at + eng::Vector3(0, SMOKE_PARTICLE_OFFSET, 0));
        co_await eng::NextFrame();
    }
}

void Rubble::Collected(eng::Transform* endTarget) {
    if (!endTarget) return;
    TakeParts();
    if (eng::ParticleSystem* smoke = m_smoke.Get()) eng::Object::Destroy(smoke->GetGameObject());
    // Emptying the reference is what ends the loop in FollowSmoke.
    m_smoke.Reset();
    for (const eng::Ref<eng::Collider>& r : m_colliders)
        if (eng::Collider* c = r.Get()) c->SetEnabled(false);
    m_endTarget = endTarget;
    m_collected = true;
    if (!m_rb) m_rb = GetComponent<eng::Rigidbody>();
    if (eng::Rigidbody* rb = m_rb.Get()) {
        rb->SetVelocity({});
        rb->AddForce({0, Y_FORCE, 0}, eng::ForceMode::VelocityChange);
    }
    GameplayEvents::SendBlockCollectedEvent();
    if (GetGameObject()->ActiveInHierarchy()) StartTask(Flight());
}

eng::FrameTask Rubble::Flight() {
    co_await eng::WaitSeconds(HOVER_TIME);
    // From here Flight sets the position itself, so physics must no longer move the body.
    if (eng::Rigidbody* rb = m_rb.Get()) rb->SetIsKinematic(true);
    m_following = true;
    while (true) {
        eng::Transform* target = m_endTarget.Get();
        if (!target) co_return;  // the mouth is gone: the piece stays where it is
        eng::Transform* t = GetTransform();
        eng::Rigidbody* rb = m_rb.Get();
        eng::Vector3 pivot = t->Position();
        // Shifts the goal so that the centre of mass, not the pivot, arrives at the target.
        eng::Vector3 offset = rb ? pivot - rb->WorldCenterOfMass() : eng::Vector3{};
        eng::Vector3 goal = target->Position() + offset;
        float d = eng::Vector3::Distance(pivot, goal);
        if (d <= ALLOWANCE_DISTANCE) {
            GetGameObject()->SetActive(false);  // swallowed
            co_return;
        }
        eng::Vector3 scale = t->LocalScale() * d;
        // With scale (1, 1, 1) and d = 10 the product is cut back to length 1, about 0.58 per
        // axis. Only when d is under 1 does the piece shrink, by that factor each frame.
        if (scale.Magnitude() > 1.0f) scale = scale.Normalized();
        t->SetLocalScale(scale);
        float step = MOVE_SPEED * eng::Time::DeltaTime();
        eng::Vector3 to = goal - pivot;
        // At 0.02 s a step is 3: from d = 12 the piece covers a quarter of the way, from d = 2 it
        // lands on the goal instead of overshooting.
        t->SetPosition(d <= step ? goal : pivot + to * (step / d));
        co_await eng::NextFrame();
    }
}

void Rubble::OnDestroy() {
    // The puff is an object of its own and would otherwise outlive the piece.
    if (eng::ParticleSystem* smoke = m_smoke.Get()) eng::Object::Destroy(smoke->GetGameObject());
}

ZD_REGISTER_TYPE(Rubble);
