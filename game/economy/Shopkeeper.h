#pragma once
// The shopkeeper by the skip: idles, claps (with the clap's sound) while the creature vomits, then
// eats the garbage.
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "game/core/StateMachine.h"
#include "game/util/Subscriptions.h"
#include "game/util/Registered.h"

class AnimatorHelper;

class Shopkeeper : public eng::Behaviour, public ZDCore::Utils::Registered<Shopkeeper> {
public:
    enum class ShopKeeperStates { IDLE = 0, EATING = 1, CLAPPING = 2, NUM_OF_STATES = 3 };
    static constexpr const char* ANIM_SHOP_IDLE = "Shop_idle";
    static constexpr const char* ANIM_PURCHASE_SHOP = "purchase_shop";
    static constexpr const char* ANIM_EAT_GARBAGE = "eat_garbage";
    static constexpr float CROSS_FADE = 0.35f;

    void SetIdle();
    void Event_VomitingBegan();
    void Event_VomitingEnded();
    /// The current state; NUM_OF_STATES before the first frame.
    ShopKeeperStates State() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<AnimatorHelper> m_animatorHelper;
    ZDGameplay::StateMachine m_stateMachine{ShopKeeperStates::NUM_OF_STATES};

private:
    void PlayThenIdle(const char* animation);
    ZDGameplay::Subscriptions m_subscriptions;
};
