/*
 * Drives the shopkeeper's animations through a state machine fed by two gameplay events. Each
 * event selects a reaction state, whose animation returns the machine to IDLE through a completion
 * callback. Start registers the states before it selects the first one, and Update keeps the
 * machine running.
 */
#include "game/economy/Shopkeeper.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/GameplayEvents.h"
#include "game/presentation/AnimatorHelper.h"
#include "game/presentation/audio/GameSounds.h"

void Shopkeeper::Start() {
    m_subscriptions.Add(GameplayEvents::BeginVomitingEvent, eng::Bind(this, &Shopkeeper::Event_VomitingBegan));
    m_subscriptions.Add(GameplayEvents::FinishedVomitingEvent, eng::Bind(this, &Shopkeeper::Event_VomitingEnded));
    using S = ShopKeeperStates;
    // Idle passes nullptr as its completion callback because nothing follows it; it lasts until an
    // event selects another state.
    m_stateMachine.RegisterState(
        S::IDLE,
        [this] {
            if (AnimatorHelper* a = m_animatorHelper.Get()) a->Play(ANIM_SHOP_IDLE, nullptr, 0.0f, false, CROSS_FADE, 0);
        },
        nullptr, nullptr, nullptr);
    m_stateMachine.RegisterState(
        S::CLAPPING,
        [this] {
            PlayThenIdle(ANIM_PURCHASE_SHOP);
            ZDAudio::GameSounds::Play(ZDAudio::GameSounds::Sound::SHOP_CLAP);
        },
        nullptr, nullptr, nullptr);
    m_stateMachine.RegisterState(S::EATING, [this] { PlayThenIdle(ANIM_EAT_GARBAGE); }, nullptr, nullptr, nullptr);
    SetIdle();
}

void Shopkeeper::PlayThenIdle(const char* animation) {
    AnimatorHelper* a = m_animatorHelper.Get();
    // Without an animator there is nothing to wait for: the reaction ends at once.
    if (!a) {
        // PlayThenIdle runs from the state callbacks, so this asks for a new state from inside the
        // machine's own callback, and the machine has to accept that.
        SetIdle();
        return;
    }
    a->Play(animation, [this] { SetIdle(); }, 0.0f, false, CROSS_FADE, 0);
}

void Shopkeeper::SetIdle() { m_stateMachine.SetState(ShopKeeperStates::IDLE); }
void Shopkeeper::Event_VomitingBegan() { m_stateMachine.SetState(ShopKeeperStates::CLAPPING); }
void Shopkeeper::Event_VomitingEnded() { m_stateMachine.SetState(ShopKeeperStates::EATING); }

Shopkeeper::ShopKeeperStates Shopkeeper::State() const {
    // A negative number from the machine means that no state is current yet. Otherwise 0, 1 and 2
    // cast straight to IDLE, EATING and CLAPPING, so the enum's values must stay equal to the
    // registered ones.
    const int s = m_stateMachine.GetState();
    return s < 0 ? ShopKeeperStates::NUM_OF_STATES : static_cast<ShopKeeperStates>(s);
}

void Shopkeeper::Update() { m_stateMachine.Update(); }

void Shopkeeper::OnDestroy() {
    m_subscriptions.Clear();
}

void Shopkeeper::Reflect(eng::FieldVisitor& v) { v.Field("m_animatorHelper", m_animatorHelper); }

ZD_REGISTER_TYPE(Shopkeeper);
