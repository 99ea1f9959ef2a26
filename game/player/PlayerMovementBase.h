/*
 * Declares the creature's behaviour component: one state machine over five states, the scene
 * references and tuning values it works with, and the counters other code reads through the
 * accessors. Shop and block events come in through public handlers, while entering vomiting or
 * shopping and the movement itself go through protected virtual methods, so a subclass can replace
 * a state's behaviour without touching the machine. The belly weight has its home here and the
 * renderer only displays it.
 */
#pragma once
// The creature's state machine: walking, hitting buildings, vomiting at the skip, shopping; its
// belly growth, upgrades and colour flash.
#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Vector3.h"
#include "engine/content/AssetRef.h"
#include "engine/render/Material.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "engine/object/FrameTask.h"
#include "game/core/StateMachine.h"
#include "game/economy/ShopUpgradeType.h"
#include "game/util/Subscriptions.h"
#include "game/util/Registered.h"

namespace eng {
class ImpulseSource;
class ParticleSystem;
class Rigidbody;
class SkinnedMeshRenderer;
class Transform;
}  // namespace eng
class AnimatorHelper;

// Registered is instantiated with this base type, so subclasses share that one instantiation
// instead of getting one of their own.
class PlayerMovementBase : public eng::Behaviour, public ZDCore::Utils::Registered<PlayerMovementBase> {
public:
    // COUNT sizes the state machine below, so it must stay last and equal the number of real
    // states. A new state goes before it, with the values kept consecutive, and into the ZD_ENUM
    // list at the end of the header.
    enum class States { IDLE = 0, MOVEMENT = 1, HITTING = 2, VOMITING = 3, SHOPPING = 4, COUNT = 5 };

    // The animation names mix upper and lower case ("walk" but "Idle"), so use these constants
    // instead of retyping a name.
    static constexpr const char* ANIM_WALK = "walk";
    static constexpr const char* ANIM_DESTRUCTION_WALK = "Destruction_walk";
    static constexpr const char* ANIM_IDLE = "Idle";
    static constexpr const char* ANIM_VOMIT = "Vomit";
    static constexpr const char* ANIM_GRUMPO_WALK = "Grumpo_walk";
    static constexpr const char* ANIM_GRUMPO_DESTRUCTION_WALK = "Grumpo_destruction_walk";
    static constexpr const char* ANIM_UPGRADE = "Upgrade";
    static constexpr float ANIM_CROSS_FADE = 0.35f;
    static constexpr float HIT_ALLOWANCE_TIMER = 0.25f;
    static constexpr float MOVEMENT_DURATION = 0.75f;
    /// Pieces for the belly to reach 63 % of full (see BellyWeightFor).
    static constexpr float BELLY_PIECES_SCALE = 120.0f;
    static constexpr float BLEND_SHRINK_RATE = 2.0f;
    // The full end of the 0..100 belly range. By the scale above, 120 pieces bring the weight to
    // about 63, not to 100.
    static constexpr float BLEND_LIMIT = 100.0f;
    static constexpr float MAX_MASS = 16000.0f;
    static constexpr float OVER_GROW_MULTIPLIER = 1.1f;
    static constexpr float GROWTH_SPEED_INITIAL = 0.2f;
    static constexpr float GROWTH_SPEED_SHRINK = 0.25f;
    static constexpr float GRUMPO_BLEND_FLAG = 60.0f;
    static constexpr int BLEND_SHAPE_INDEX = 0;
    static constexpr float FLASH_IN = 0.2f;
    static constexpr float FLASH_OUT = 0.25f;

    eng::Transform* GetModelTransform() const;
    States State() const;
    int CollectedGarbage() const { return m_collectedGarbage; }
    bool IsGrumpoy() const { return m_isGrumpoy; }
    int UpgradesMaxedOut() const { return m_upgradesMaxedOut; }
    float MovementSpeed() const { return m_movementSpeed; }
    /// The belly blend-shape weight (0..100).
    float BellyWeight() const;
    // Change the belly through this setter, not on the renderer: m_bellyWeight owns the value, and
    // a direct write to the blend shape would leave the two apart.
    void SetBellyWeight(float weight);
    /// The belly weight (0..100) that shows `pieces` swallowed.
    static float BellyWeightFor(int pieces);
    /// The finish of the vomit animation.
    void EndVomiting();

    // Event handlers.
    void OnBlockReleased();
    void OnBlockCollected();
    void OnShopClosed();
    void OnUpgradePurchased(ShopUpgradeType upgradeType);
    void OnUpgradeMaxedOut(ShopUpgradeType upgradeType);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    ZDGameplay::StateMachine m_stateMachine{States::COUNT};
    float m_movementSpeed = 6.0f;
    float m_rotationSpeed = 540.0f;
    // A Ref can read null when it is unset or its object is gone, so test the result of Get()
    // before using it.
    eng::Ref<eng::Transform> m_model;
    eng::Color m_growthColour{1.0f, 1.0f, 1.0f, 1.0f};
    eng::Color m_baseColor{1.0f, 1.0f, 1.0f, 1.0f};
    eng::AssetRef<eng::Material> m_baseMaterial;  ///< a path in content
    int m_materialIndex = 0;
    eng::Ref<eng::ParticleSystem> m_upgradeParticle;
    eng::Ref<AnimatorHelper> m_animator;
    eng::Ref<eng::Transform> m_chunderTarget;
    eng::Ref<eng::SkinnedMeshRenderer> m_renderer;
    eng::Ref<eng::Transform> m_shopPosition;
    eng::Ref<eng::Transform> m_shopLookTarget;
    eng::Ref<eng::Rigidbody> m_rigidbody;
    eng::Ref<eng::ImpulseSource> m_source;
    float m_buildingHitTimeStamp = 0.0f;
    int m_collectedGarbage = 0;
    bool m_isGrumpoy = false;
    int m_upgradesMaxedOut = 0;

protected:
    virtual void VomitOnEnter();
    // The exit hooks do nothing here, so an override need not call the base. The enter hooks and
    // Movement are only declared, so an override replaces their base behaviour unless it calls it.
    virtual void VomitOnExit() {}
    virtual void ShopOnEnter();
    virtual void ShopOnExit() {}
    virtual void Movement();

    // onFinished is empty by default, and calling an empty std::function throws, so it has to be
    // tested before it is invoked.
    void Play(const char* animation, std::function<void()> onFinished = nullptr);
    void MoveAndTurn();
    void ZeroVelocity();
    void ColourFlash();

private:
    /// Applies the town's saved purchases (a restart) without the purchase animations.
    void RestoreUpgrades();
    eng::FrameTask FadeColour(eng::Color target, float duration, float delay);
    void RegisterStates();
    float m_bellyWeight = 0.0f;  ///< the belly's one owner; the renderer's blend shape shows it
    ZDGameplay::Subscriptions m_subscriptions;
    eng::TaskHandle m_flashIn, m_flashOut;
    eng::Ref<eng::Material> m_ownMaterial;  ///< the body material copy made by the mass upgrade
};

// Repeats the enumerators by name, so it must be kept in step with States. It stands after the
// class because it needs the complete nested enum.
ZD_ENUM(PlayerMovementBase::States, IDLE, MOVEMENT, HITTING, VOMITING, SHOPPING, COUNT)
