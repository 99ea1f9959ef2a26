#include "game/economy/ShopUpgradeComponent.h"

#include <algorithm>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/content/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameplayEvents.h"
#include "game/economy/ConfigParams.h"
#include "game/core/Zandro.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/ShopLevels.h"
#include "game/presentation/audio/GameSounds.h"
#include "game/presentation/haptics/HapticsManager.h"

using ZDGameplay::ResourcesManager;

void ShopUpgradeComponent::Awake() { GetParamsValues(); }

void ShopUpgradeComponent::GetParamsValues() {
    const ConfigParams* config = ConfigParams::Instance();
    static const ConfigParams defaults;  // a new asset's values, when the content has none
    if (!config) config = &defaults;
    m_costs = config->CostsOf(m_upgradeType);
    // The town's purchases so far, saved with it: a restarted town's row stands where it stood.
    m_purchases = ShopLevels::Purchases(m_upgradeType);
    m_upgradeProgress = ShopLevels::ProgressAfter(config->ProgressOf(m_upgradeType), m_purchases);
    m_upgradeFlavourText = config->FlavourTextOf(m_upgradeType);
    m_currentLevel = static_cast<int>(m_upgradeProgress * MULTIPLIER_OFFSET);
}

bool ShopUpgradeComponent::NextPrice(int64_t& cost, float& progress) const {
    progress = m_upgradeProgress;
    cost = CurrentCost();
    if (!m_costs.empty()) return true;
    const ConfigParams* config = ConfigParams::Instance();
    if (!config) return false;
    const auto& costs = config->CostsOf(m_upgradeType);
    if (costs.empty()) return false;
    progress = ShopLevels::CurrentProgress(m_upgradeType);
    const int level = std::max(0, static_cast<int>(progress * MULTIPLIER_OFFSET));
    cost = costs[std::min(static_cast<size_t>(level), costs.size() - 1)];
    return true;
}

void ShopUpgradeComponent::Start() {
    if (eng::Button* b = m_buyButton.Get()) {
        b->OnClick().AddListener(eng::Bind(this, &ShopUpgradeComponent::OnBuyClicked));
        m_listening = true;
    }
}

void ShopUpgradeComponent::OnDestroy() {
    if (!m_listening) return;
    if (eng::Button* b = m_buyButton.Get())
        b->OnClick().RemoveListener(eng::Bind(this, &ShopUpgradeComponent::OnBuyClicked));
    m_listening = false;
}

float ShopUpgradeComponent::SliderValue() const {
    if (const eng::Slider* s = m_progressSlider.Get()) return s->Value();
    return std::clamp(m_upgradeProgress, 0.0f, MAX_UPGRADE_AMOUNT);
}

void ShopUpgradeComponent::OnEnable() {
    if (eng::Text* t = m_flavourText.Get()) t->SetText(m_upgradeFlavourText);
    if (eng::Slider* s = m_progressSlider.Get()) {
        s->SetMaxValue(MAX_UPGRADE_AMOUNT);
        s->SetValue(m_upgradeProgress);
    }
    m_currentLevel = static_cast<int>(SliderValue() * MULTIPLIER_OFFSET);
    if (SliderValue() >= MAX_UPGRADE_AMOUNT)
        if (eng::Button* b = m_buyButton.Get()) b->SetInteractable(false);
    CheckCanAfford();
}

int64_t ShopUpgradeComponent::CurrentCost() const {
    if (m_costs.empty()) return 0;
    // A list shorter than the levels it must cover charges its last entry from there on.
    const size_t index = static_cast<size_t>(std::max(m_currentLevel, 0));
    return m_costs[std::min(index, m_costs.size() - 1)];
}

void ShopUpgradeComponent::CheckCanAfford() {
    eng::Text* text = m_costText.Get();
    if (!text) return;
    const int64_t cost = CurrentCost();
    text->SetText(std::to_string(cost));
    const bool affordable = ResourcesManager::Instance() && ResourcesManager::Instance()->CanAfford(CASH, cost);
    text->SetColor(affordable ? eng::Color(0, 0, 0, 1) : eng::Color(1, 0, 0, 1));
}

void ShopUpgradeComponent::OnBuyClicked() {
    if (SliderValue() >= MAX_UPGRADE_AMOUNT) return;
    ResourcesManager* resources = ResourcesManager::Instance();
    if (!resources || !resources->Purchase(CASH, CurrentCost())) {
        ZDAudio::GameSounds::Play(ZDAudio::GameSounds::Sound::DENIED);
        return;
    }
    ZDAudio::GameSounds::Play(ZDAudio::GameSounds::Sound::UPGRADE);
    Zandro::TriggerHaptics(static_cast<int>(ZDHaptics::Haptics::HapticsManager::HapticType::SUCCESS));
    m_upgradeProgress += BASE_UPGRADE_AMOUNT;
    // Recorded before the events: the last purchase completes the town and moves the level on.
    ShopLevels::Record(ShopLevels::CurrentLevel(), m_upgradeType, ++m_purchases);
    if (eng::Slider* s = m_progressSlider.Get()) s->SetValue(m_upgradeProgress);
    m_currentLevel = static_cast<int>(SliderValue() * MULTIPLIER_OFFSET);
    CheckCanAfford();
    GameplayEvents::SendUpgradePurchasedEvent(m_upgradeType);
    if (SliderValue() >= MAX_UPGRADE_AMOUNT) {
        if (eng::Button* b = m_buyButton.Get()) b->SetInteractable(false);
        GameplayEvents::SendUpgradeMaxedOutEvent(m_upgradeType);
    }
}

void ShopUpgradeComponent::Reflect(eng::FieldVisitor& v) {
    v.Field("m_upgradeType", m_upgradeType);
    v.Field("m_buyButton", m_buyButton);
    v.Field("m_progressSlider", m_progressSlider);
    v.Field("m_flavourText", m_flavourText);
    v.Field("m_costText", m_costText);
}

ZD_REGISTER_TYPE(ShopUpgradeComponent);
