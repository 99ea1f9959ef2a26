/*
 * Drives the creature through a state machine: it stands, walks, walks while blocks break, empties
 * its belly for cash or visits the shop. Start hooks up the gameplay events and registers the
 * states; after that, event handlers and state callbacks request states, Update enters them and
 * does their frame work, and FixedUpdate moves and turns the body. Collected pieces raise one
 * count, which sets the belly's swelling and later the payout. Upgrades act at once when a town is
 * restarted, but with growth, flash and particles when bought. The velocity itself comes from a
 * subclass through Movement.
 */
#include "game/player/PlayerMovementBase.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/base/Quaternion.h"
#include "engine/camerarig/ImpulseSource.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/base/Coroutine.h"
#include "engine/base/Time.h"
#include "game/core/GameplayEvents.h"
#include "game/core/levels/FlowRequests.h"
#include "game/economy/ConfigParams.h"
#include "game/economy/MetaUpgrades.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/ShopLevels.h"
#include "game/player/PlayerManager.h"
#include "game/presentation/AnimatorHelper.h"
#include "game/presentation/audio/GameSounds.h"
#include "game/util/AutoExtensions.h"

using States = PlayerMovementBase::States;
using Ease = ZDGameplay::ZDEase::Type;

void PlayerMovementBase::Awake() {
    // none while the application quits
    if (PlayerManager* players = PlayerManager::Instance()) players->SetPlayerTransform(GetTransform());
    // A body that is already assigned is kept; the lookup only fills an empty reference.
    if (!m_rigidbody) m_rigidbody = GetGameObject()->GetComponent<eng::Rigidbody>();
}

// The order matters: the states must be registered before IDLE is requested, and the head start
// must be applied before the saved upgrades.
void PlayerMovementBase::Start() {
    m_subscriptions.Add(GameplayEvents::BlockReleasedEvent, eng::Bind(this, &PlayerMovementBase::OnBlockReleased));
    m_subscriptions.Add(GameplayEvents::BlockCollectedEvent, eng::Bind(this, &PlayerMovementBase::OnBlockCollected));
    m_subscriptions.Add(GameplayEvents::ShopClosedEvent, eng::Bind(this, &PlayerMovementBase::OnShopClosed));
    m_subscriptions.Add(GameplayEvents::UpgradePurchasedEvent, eng::Bind(this, &PlayerMovementBase::OnUpgradePurchased));
    m_subscriptions.Add(GameplayEvents::UpgradeMaxedOutEvent, eng::Bind(this, &PlayerMovementBase::OnUpgradeMaxedOut));
    RegisterStates();
    m_stateMachine.SetState(States::IDLE);
    SetBellyWeight(0.0f);
    // The head start bought with coins: the creature begins the town bigger (the mass upgrades add
    // their steps to this size).
    if (const float headStart = MetaUpgrades::HeadStartScale(); headStart != 1.0f)
        GetTransform()->SetLocalScale(GetTransform()->LocalScale() * headStart);
    // Mass steps are added after the head start has multiplied the size: scale 1 with head start
    // 1.2 and two steps of 0.1 gives 1.2 + 0.2 = 1.4, where the other order would give 1.2 * 1.2 =
    // 1.44.
    RestoreUpgrades();
}

void PlayerMovementBase::RestoreUpgrades() {
    // A restarted town: the creature takes up the speed and size its saved purchases gave it, at once.
    static const ConfigParams defaults;
    const ConfigParams* config = ConfigParams::Instance();
    if (!config) config = &defaults;
    // Gives the same sum as buying one by one: three purchases at 0.5 each add 1.5.
    m_movementSpeed += static_cast<float>(ShopLevels::Purchases(ShopUpgradeType::SPEED)) * config->speedIncreaseAmount;
    const int mass = ShopLevels::Purchases(ShopUpgradeType::MASS);
    if (mass > 0) {
        if (eng::Rigidbody* body = m_rigidbody.Get()) body->SetMass(MAX_MASS);
        if (eng::SkinnedMeshRenderer* r = m_renderer.Get(); r && m_baseMaterial)
            m_ownMaterial = r->SetMaterial(std::make_unique<eng::Material>(*m_baseMaterial.Get()), m_materialIndex);
        const float step = config->scaleIncreaseAmount * static_cast<float>(mass);
        eng::Transform* self = GetTransform();
        // The particle object is set to the same local scale as the creature, as a live purchase
        // also does.
        self->SetLocalScale(self->LocalScale() + eng::Vector3(step, step, step));
        if (eng::ParticleSystem* p = m_upgradeParticle.Get()) p->GetTransform()->SetLocalScale(self->LocalScale());
    }
    // Later max-out events count on from here: with two restored, the next one makes three and
    // completes the level.
    m_upgradesMaxedOut = ShopLevels::MaxedCount();
}

// The callbacks are given in the order enter, frame update, exit, fixed step. Movement sits in the
// fixed step because it sets the body's velocity and turns by the fixed time step.
void PlayerMovementBase::RegisterStates() {
    m_stateMachine.RegisterState(
        States::IDLE,
        [this] {
            Play(ANIM_IDLE);
            ZeroVelocity();
        },
        nullptr, nullptr, nullptr);
    m_stateMachine.RegisterState(
        States::MOVEMENT, [this] { Play(m_isGrumpoy ? ANIM_GRUMPO_WALK : ANIM_WALK); }, nullptr, nullptr,
        [this] { MoveAndTurn(); });
    m_stateMachine.RegisterState(
        States::HITTING, [this] { Play(m_isGrumpoy ? ANIM_GRUMPO_DESTRUCTION_WALK : ANIM_DESTRUCTION_WALK); },
        [this] {
            // Each released block pushes this time stamp further out, so the state lasts until no
            // block has been released for HIT_ALLOWANCE_TIMER.
            if (eng::Time::GameTime() >= m_buildingHitTimeStamp) m_stateMachine.SetState(States::IDLE);
        },
        nullptr, [this] { MoveAndTurn(); });
    m_stateMachine.RegisterState(
        States::VOMITING, [this] { VomitOnEnter(); },
        [this] {
            const float w = BellyWeight();
            // Shrinks by one step per Update and stops at zero; EndVomiting clears whatever is
            // left when the animation finishes.
            if (w > 0.0f) SetBellyWeight(std::max(0.0f, w - BLEND_SHRINK_RATE));
        },
        [this] { VomitOnExit(); }, [this] { MoveAndTurn(); });
    m_stateMachine.RegisterState(States::SHOPPING, [this] { ShopOnEnter(); }, nullptr, [this] { ShopOnExit(); },
                                 nullptr);
}

// The handlers are bound to this object, so the subscriptions have to go with it.
void PlayerMovementBase::OnDestroy() {
    m_subscriptions.Clear();
}

void PlayerMovementBase::Update() {
    m_stateMachine.Update();
    // Set after the state machine has run, so a state entered in this Update picks its walk
    // animation by the belly size of the frame before.
    m_isGrumpoy = BellyWeight() >= GRUMPO_BLEND_FLAG;
}

void PlayerMovementBase::FixedUpdate() { m_stateMachine.FixedStep(); }

// A negative value from the machine means there is no state to report; COUNT stands for that, so
// callers must not use the result as an index unchecked.
States PlayerMovementBase::State() const {
    const int s = m_stateMachine.GetState();
    return s < 0 ? States::COUNT : static_cast<States>(s);
}

eng::Transform* PlayerMovementBase::GetModelTransform() const {
    eng::Transform* model = m_model.Get();
    return model ? model : GetTransform();
}

// The creature owns its belly weight; the renderer's blend shape only shows it.
float PlayerMovementBase::BellyWeight() const { return m_bellyWeight; }

// The stored weight is clamped to 0..BLEND_LIMIT and kept even without a renderer, so the rules
// that read it do not depend on what is drawn.
void PlayerMovementBase::SetBellyWeight(float weight) {
    m_bellyWeight = std::clamp(weight, 0.0f, BLEND_LIMIT);
    if (eng::SkinnedMeshRenderer* r = m_renderer.Get()) r->SetBlendShapeWeight(BLEND_SHAPE_INDEX, m_bellyWeight);
}

// Without an animator nothing plays and `onFinished` is dropped uncalled; EndVomiting is reached
// through such a callback.
void PlayerMovementBase::Play(const char* animation, std::function<void()> onFinished) {
    if (AnimatorHelper* a = m_animator.Get()) a->Play(animation, std::move(onFinished), 0.0f, false, ANIM_CROSS_FADE, 0);
}

void PlayerMovementBase::ZeroVelocity() {
    if (eng::Rigidbody* body = m_rigidbody.Get()) body->SetVelocity(eng::Vector3::zero());
}

// The base sets no velocity; a subclass overrides this, and MoveAndTurn then turns the model along
// whatever velocity the body has.
void PlayerMovementBase::Movement() {}

void PlayerMovementBase::MoveAndTurn() {
    Movement();
    eng::Rigidbody* body = m_rigidbody.Get();
    if (!body) return;
    eng::Vector3 direction = body->Velocity();
    // A body at rest keeps its facing, while vomiting too, since this return comes before the
    // target is looked at.
    if (direction == eng::Vector3::zero()) return;
    if (m_stateMachine.IsState(States::VOMITING))
        if (const eng::Transform* target = m_chunderTarget.Get()) direction = target->Position() - GetTransform()->Position();
    direction.y = 0.0f;
    direction = direction.Normalized();
    // Catches a direction that was purely vertical, such as a straight fall: flattened, it leaves
    // no heading to look along.
    if (direction == eng::Vector3::zero()) return;
    eng::Transform* model = GetModelTransform();
    const eng::Quaternion to = eng::Quaternion::LookRotation(direction);
    // Turns at most m_rotationSpeed times the step: at 500 degrees a second and a 0.02 s step, 10
    // degrees, so a half turn takes 18 steps.
    model->SetRotation(eng::Quaternion::RotateTowards(model->Rotation(), to, eng::Time::FixedDeltaTime() * m_rotationSpeed));
}

// The cash is paid on entry and the count then zeroed, so leaving early loses nothing and entering
// again cannot pay for the same pieces twice.
void PlayerMovementBase::VomitOnEnter() {
    Play(ANIM_VOMIT, [this] { EndVomiting(); });
    ZDAudio::GameSounds::Play(ZDAudio::GameSounds::Sound::VOMIT);
    // One cash a piece, and the skip bonus bought with coins on top.
    ZDGameplay::ResourcesManager::Instance()->Add(ZDGameplay::ResourcesManager::PLAYER_CASH, MetaUpgrades::CashForPieces(m_collectedGarbage));
    m_collectedGarbage = 0;
}

void PlayerMovementBase::EndVomiting() {
    SetBellyWeight(0.0f);
    GameplayEvents::SendFinishedVomitingEvent();
    m_stateMachine.SetState(States::IDLE);
}

// Walks to the shop spot, then turns to the look target, then idles; each stage starts from the
// end callback of the one before. Without a spot it idles where it stands.
void PlayerMovementBase::ShopOnEnter() {
    Play(ANIM_WALK);
    ZeroVelocity();
    eng::Transform* self = GetTransform();
    const eng::Transform* spot = m_shopPosition.Get();
    if (!spot) {
        Play(ANIM_IDLE);
        return;
    }
    const eng::Vector3 from = self->Position();
    // The creature keeps its own height: from (2, 1, 3) to a spot at (5, 0, 7) it goes to (5, 1,
    // 7).
    const eng::Vector3 to(spot->Position().x, from.y, spot->Position().z);
    // The callbacks run later, when the creature may have been destroyed, so they hold a Ref and
    // check it instead of capturing `this`.
    eng::Ref<PlayerMovementBase> me(this);
    ZDGameplay::AutoExtensions::AutoMoveTo(self, from, to, MOVEMENT_DURATION, Ease::LINEAR, {}, [me] {
        PlayerMovementBase* p = me.Get();
        if (!p) return;
        eng::Transform* model = p->GetModelTransform();
        eng::Vector3 look = model->Forward();
        if (const eng::Transform* target = p->m_shopLookTarget.Get()) look = target->Position() - model->Position();
        look.y = 0.0f;
        // A target straight above or below leaves no level direction, so the model keeps facing
        // the way it does.
        if (look == eng::Vector3::zero()) look = model->Forward();
        const eng::Vector3 euler = eng::Quaternion::LookRotation(look.Normalized()).EulerAngles();
        ZDGameplay::AutoExtensions::AutoRotateTo(model, euler, MOVEMENT_DURATION, Ease::IN_OUT_SINE, {}, [me] {
            if (PlayerMovementBase* q = me.Get()) q->Play(ANIM_IDLE);
        });
    });
}

void PlayerMovementBase::OnBlockReleased() {
    if (eng::ImpulseSource* s = m_source.Get()) s->GenerateImpulse();
    m_buildingHitTimeStamp = eng::Time::GameTime() + HIT_ALLOWANCE_TIMER;
    // A creature standing idle only shakes the camera source and renews the time stamp; it does
    // not start the destruction walk.
    if (!m_stateMachine.IsState(States::IDLE)) m_stateMachine.SetState(States::HITTING);
}

// The belly shows its load at a glance: it swells fast for the first pieces and ever more slowly
// towards full, a third full at about 50 pieces, two thirds at 130, near full past 400.
float PlayerMovementBase::BellyWeightFor(int pieces) {
    if (pieces <= 0) return 0.0f;
    // The exponential approaches BLEND_LIMIT without passing it: at BELLY_PIECES_SCALE pieces the
    // belly is 1 - 1/e, about 63%, full, and at twice that about 86%.
    return BLEND_LIMIT * (1.0f - std::exp(-static_cast<float>(pieces) / BELLY_PIECES_SCALE));
}

void PlayerMovementBase::OnBlockCollected() {
    ++m_collectedGarbage;
    // The larger value wins because vomiting can be cut short with the count already at zero: a
    // belly left at 40 stays there until the new pieces alone would exceed it, instead of dropping
    // at the first one.
    SetBellyWeight(std::max(BellyWeight(), BellyWeightFor(m_collectedGarbage)));
}

void PlayerMovementBase::OnShopClosed() {
    // The event is ignored in other states, so a late close cannot stop a walking creature.
    if (m_stateMachine.IsState(States::SHOPPING)) m_stateMachine.SetState(States::IDLE);
}

void PlayerMovementBase::OnUpgradePurchased(ShopUpgradeType upgradeType) {
    static const ConfigParams defaults;
    const ConfigParams* config = ConfigParams::Instance();
    if (!config) config = &defaults;
    switch (upgradeType) {
        case ShopUpgradeType::MASS: {
            // The mass is set, not added to, so further MASS purchases change only the size.
            if (eng::Rigidbody* body = m_rigidbody.Get()) body->SetMass(MAX_MASS);
            // The renderer gets its own copy of the base material, so the colour fades that follow
            // do not write into the shared one.
            if (eng::SkinnedMeshRenderer* r = m_renderer.Get(); r && m_baseMaterial)
                m_ownMaterial = r->SetMaterial(std::make_unique<eng::Material>(*m_baseMaterial.Get()), m_materialIndex);
            eng::Transform* self = GetTransform();
            const float step = config->scaleIncreaseAmount;
            const eng::Vector3 current = self->LocalScale();
            const eng::Vector3 target = current + eng::Vector3(step, step, step);
            if (eng::ParticleSystem* p = m_upgradeParticle.Get()) p->GetTransform()->SetLocalScale(target);
            eng::Ref<eng::Transform> selfRef(self);
            // Overshoots and then settles: from scale 1.0 with a step of 0.1 it grows to 1.1 *
            // OVER_GROW_MULTIPLIER and shrinks back to exactly 1.1.
            ZDGameplay::AutoExtensions::AutoScaleTo(self, current, target * OVER_GROW_MULTIPLIER, GROWTH_SPEED_INITIAL,
                                        Ease::IN_OUT_SINE, {}, [selfRef, target] {
                                            if (eng::Transform* t = selfRef.Get())
                                                ZDGameplay::AutoExtensions::AutoScaleTo(t, t->LocalScale(), target,
                                                                            GROWTH_SPEED_SHRINK, Ease::IN_OUT_SINE);
                                        });
            break;
        }
        // Nothing changes on the creature itself, but the flash, animation and particles below
        // still play.
        case ShopUpgradeType::SPIKES:
            break;
        case ShopUpgradeType::SPEED:
            m_movementSpeed += config->speedIncreaseAmount;
            break;
        default:
            // Leaves before the flash and animation, so an unknown type shows no effect.
            throw std::out_of_range("upgradeType");
    }
    ColourFlash();
    Play(ANIM_UPGRADE);
    if (eng::ParticleSystem* p = m_upgradeParticle.Get()) p->Play();
}

void PlayerMovementBase::OnUpgradeMaxedOut(ShopUpgradeType) {
    ++m_upgradesMaxedOut;
    if (m_upgradesMaxedOut > 2) FlowRequests::ShowLevelComplete();
}

void PlayerMovementBase::ColourFlash() {
    // Fades still running from an earlier purchase are stopped first, or they would write the same
    // material colour against the new ones.
    StopTask(m_flashIn);
    StopTask(m_flashOut);
    m_flashIn = StartTask(FadeColour(m_growthColour, FLASH_IN, 0.0f));
    // Delayed by FLASH_IN, so the fade back starts about when the fade in ends.
    m_flashOut = StartTask(FadeColour(m_baseColor, FLASH_OUT, FLASH_IN));
}

// Runs over many frames, so the renderer and material are fetched anew each time and the fade ends
// quietly if either is gone.
eng::FrameTask PlayerMovementBase::FadeColour(eng::Color target, float duration, float delay) {
    if (delay > 0.0f) co_await eng::WaitSeconds(delay);
    float elapsed = 0.0f;
    while (elapsed < duration) {
        eng::SkinnedMeshRenderer* r = m_renderer.Get();
        if (!r) co_return;
        eng::Material* m = r->Material(m_materialIndex);
        if (!m) co_return;
        // Blends from the colour already reached, not from the starting one, so the fade speeds
        // up: steps at 0, 1/4, 1/2 and 3/4 leave 1 * 0.75 * 0.5 * 0.25, about 9%, of the
        // difference.
        m->SetColor(eng::Color::Lerp(m->GetColor(), target, elapsed / duration));
        elapsed += eng::Time::DeltaTime();
        co_await eng::NextFrame{};
    }
    // Sets the exact target, since the loop stops short of a full blend; a duration of zero comes
    // straight here.
    if (eng::SkinnedMeshRenderer* r = m_renderer.Get())
        if (eng::Material* m = r->Material(m_materialIndex)) m->SetColor(target);
}

// Covers settings and references only; running state such as the collected count and belly weight
// is not visited. PlayerMovement calls this before adding its own fields.
void PlayerMovementBase::Reflect(eng::FieldVisitor& v) {
    v.Field("m_movementSpeed", m_movementSpeed);
    v.Field("m_rotationSpeed", m_rotationSpeed);
    v.Field("m_model", m_model);
    v.Field("m_growthColour", m_growthColour);
    v.Field("m_baseColor", m_baseColor);
    v.Field("m_baseMaterial", m_baseMaterial);
    v.Field("m_materialIndex", m_materialIndex);
    v.Field("m_upgradeParticle", m_upgradeParticle);
    v.Field("m_animator", m_animator);
    v.Field("m_chunderTarget", m_chunderTarget);
    v.Field("m_renderer", m_renderer);
    v.Field("m_shopPosition", m_shopPosition);
    v.Field("m_shopLookTarget", m_shopLookTarget);
    v.Field("m_rigidbody", m_rigidbody);
    v.Field("m_source", m_source);
}

ZD_REGISTER_TYPE(PlayerMovementBase);
