/*
 * Keeps one shop row's widgets in step with the shared ShopState, which holds the purchases, cost
 * and progress; the row itself keeps its upgrade type and widget references. A click goes to the
 * state first and the widgets are then redrawn from it, so they show the figures after the
 * purchase. Start attaches the click handler and OnDestroy drops it. Without a ShopState the
 * numeric getters answer zero and the drawing code leaves the cost as it is.
 */
#include "game/economy/ShopUpgradeComponent.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameplayEvents.h"
#include "game/core/Zandro.h"
#include "game/presentation/audio/GameSounds.h"
#include "game/presentation/haptics/HapticsManager.h"

void ShopUpgradeComponent::Awake() { GetParamsValues(); }

void ShopUpgradeComponent::GetParamsValues() {
    if (ShopState* state = ShopState::Instance()) state->ResetRow(m_upgradeType);
}

float ShopUpgradeComponent::Progress() const {
    const ShopState* state = ShopState::Instance();
    return state ? state->Progress(m_upgradeType) : 0.0f;
}

int ShopUpgradeComponent::Purchases() const {
    const ShopState* state = ShopState::Instance();
    return state ? state->Purchases(m_upgradeType) : 0;
}

int ShopUpgradeComponent::Level() const {
    const ShopState* state = ShopState::Instance();
    return state ? state->Level(m_upgradeType) : 0;
}

int64_t ShopUpgradeComponent::CurrentCost() const {
    const ShopState* state = ShopState::Instance();
    return state ? state->Cost(m_upgradeType) : 0;
}

// Both outputs are written only on success. On false the caller's variables keep their old values,
// so the result has to be checked before they are used.
bool ShopUpgradeComponent::NextPrice(int64_t& cost, float& progress) const {
    const ShopState* state = ShopState::Instance();
    if (!state || !state->HasPrice(m_upgradeType)) return false;
    cost = state->Cost(m_upgradeType);
    progress = state->Progress(m_upgradeType);
    return true;
}

void ShopUpgradeComponent::Start() {
    m_subscriptions.AddClick(m_buyButton.Get(), eng::Bind(this, &ShopUpgradeComponent::OnBuyClicked));
}

void ShopUpgradeComponent::OnDestroy() {
    m_subscriptions.Clear();
}

void ShopUpgradeComponent::OnEnable() {
    const ShopState* state = ShopState::Instance();
    if (eng::Text* t = m_flavourText.Get(); t && state) t->SetText(state->FlavourText(m_upgradeType));
    // The range is set before Show writes the value, so the value is placed against the final
    // maximum.
    if (eng::Slider* s = m_progressSlider.Get()) s->SetMaxValue(MAX_UPGRADE_AMOUNT);
    // CheckCanAfford also turns the button off at the cap, but it returns early when there is no
    // cost text; this covers such a row.
    if (state && state->IsMaxed(m_upgradeType))
        if (eng::Button* b = m_buyButton.Get()) b->SetInteractable(false);
    Show();
}

void ShopUpgradeComponent::Show() {
    if (eng::Slider* s = m_progressSlider.Get()) s->SetValue(Progress());
    CheckCanAfford();
}

// Only the cap turns the button off here. A price out of reach just turns red, so the tap still
// arrives in OnBuyClicked and gets its denied sound.
void ShopUpgradeComponent::CheckCanAfford() {
    eng::Text* text = m_costText.Get();
    const ShopState* state = ShopState::Instance();
    if (!text || !state) return;
    // At its cap the row says so: "MAX" alone on its button, without a price or the buy label.
    const bool maxed = state->IsMaxed(m_upgradeType);
    if (eng::Button* b = m_buyButton.Get()) {
        eng::Transform* button = b->GetTransform();
        // Looks at direct children only and spares the cost text, which has to show the cap label.
        // The others should be active exactly when the row is not maxed, so ActiveSelf() == maxed
        // picks out the parts in the wrong state. Parts hidden at the cap come back if the row is
        // drawn again below it.
        for (int i = 0; i < button->ChildCount(); ++i) {
            eng::GameObject* part = button->GetChild(i)->GetGameObject();
            if (part != text->GetGameObject() && part->ActiveSelf() == maxed) part->SetActive(!maxed);
        }
        if (maxed) b->SetInteractable(false);
    }
    if (maxed) {
        text->SetText(MAX_TEXT);
        text->SetColor(eng::Color(0.106f, 0.165f, 0.286f, 1));
        return;
    }
    text->SetText(std::to_string(state->Cost(m_upgradeType)));
    text->SetColor(state->CanAfford(m_upgradeType) ? eng::Color(0, 0, 0, 1) : eng::Color(1, 0, 0, 1));
}

std::string ShopUpgradeComponent::FlavourText() const {
    const ShopState* state = ShopState::Instance();
    return state ? state->FlavourText(m_upgradeType) : std::string();
}

void ShopUpgradeComponent::OnBuyClicked() {
    ShopState* state = ShopState::Instance();
    // A tap at the cap ends silently, while a refused purchase below it is answered with a sound.
    if (!state || state->IsMaxed(m_upgradeType)) return;
    const ShopState::Purchase bought = state->Buy(m_upgradeType);
    if (bought == ShopState::Purchase::REFUSED) {
        ZDAudio::GameSounds::Play(ZDAudio::GameSounds::Sound::DENIED);
        return;
    }
    ZDAudio::GameSounds::Play(ZDAudio::GameSounds::Sound::UPGRADE);
    Zandro::TriggerHaptics(static_cast<int>(ZDHaptics::Haptics::HapticsManager::HapticType::SUCCESS));
    Show();
    // Show redraws the slider and the cost but not the flavour text, which may change with the
    // level and is refreshed here.
    if (eng::Text* t = m_flavourText.Get()) t->SetText(state->FlavourText(m_upgradeType));
    GameplayEvents::SendUpgradePurchasedEvent(m_upgradeType);
    // The purchase event has already gone out, so a listener to both events hears of the last
    // purchase before it hears that the row is maxed.
    if (bought == ShopState::Purchase::BOUGHT_AND_MAXED) {
        if (eng::Button* b = m_buyButton.Get()) b->SetInteractable(false);
        GameplayEvents::SendUpgradeMaxedOutEvent(m_upgradeType);
    }
}

void ShopUpgradeComponent::Reflect(eng::FieldVisitor& v) {
    // The subscriptions are left out of the visited fields because they are runtime state, set up
    // in Start.
    v.Field("m_upgradeType", m_upgradeType);
    v.Field("m_buyButton", m_buyButton);
    v.Field("m_progressSlider", m_progressSlider);
    v.Field("m_flavourText", m_flavourText);
    v.Field("m_costText", m_costText);
}

ZD_REGISTER_TYPE(ShopUpgradeComponent);
