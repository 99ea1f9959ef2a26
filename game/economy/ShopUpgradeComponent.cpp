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
#include "game/core/levels/LevelManager.h"
#include "game/economy/ConfigParams.h"
#include "game/core/Zandro.h"
#include "game/economy/ResourcesManager.h"
#include "game/presentation/audio/GameSounds.h"
#include "game/presentation/haptics/HapticsManager.h"

using ZDGameplay::ResourcesManager;

void ShopUpgradeComponent::Awake() { GetParamsValues(); }

void ShopUpgradeComponent::GetParamsValues() {
    const ConfigParams* config = ConfigParams::Instance();
    static const ConfigParams defaults;  // a new asset's values, when the content has none
    if (!config) config = &defaults;
    m_costs = config->CostsFor(m_upgradeType, std::max(0, LevelManager::CurrentLevel()));
    m_upgradeProgress = config->ProgressOf(m_upgradeType);
    m_upgradeFlavourText = config->FlavourTextOf(m_upgradeType);
    m_currentLevel = static_cast<int>(m_upgradeProgress * MULTIPLIER_OFFSET);
}

bool ShopUpgradeComponent::NextPrice(int64_t& cost, float& progress) const {
    progress = m_upgradeProgress;
    cost = CurrentCost();
    if (!m_costs.empty()) return true;
    const ConfigParams* config = ConfigParams::Instance();
    if (!config) return false;
    const auto costs = config->CostsFor(m_upgradeType, std::max(0, LevelManager::CurrentLevel()));
    if (costs.empty()) return false;
    progress = config->ProgressOf(m_upgradeType);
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
    if (eng::Slider* s = m_progressSlider.Get()) {
        s->SetMaxValue(MAX_UPGRADE_AMOUNT);
        s->SetValue(m_upgradeProgress);
    }
    if (eng::Text* t = m_flavourText.Get()) t->SetText(FlavourText());
    m_currentLevel = static_cast<int>(SliderValue() * MULTIPLIER_OFFSET);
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
    // At its cap the row says so: "MAX" alone on its button, without a price or the buy label.
    const bool maxed = SliderValue() >= MAX_UPGRADE_AMOUNT;
    if (eng::Button* b = m_buyButton.Get()) {
        eng::Transform* button = b->GetTransform();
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
    const int64_t cost = CurrentCost();
    text->SetText(std::to_string(cost));
    const bool affordable = ResourcesManager::Instance() && ResourcesManager::Instance()->CanAfford(CASH, cost);
    text->SetColor(affordable ? eng::Color(0, 0, 0, 1) : eng::Color(1, 0, 0, 1));
}

std::string ShopUpgradeComponent::FlavourText() const {
    // "{next}" and "{max}" in the configured text become the level the next purchase reaches and
    // the last one, so that the row shows the real next step.
    std::string out = m_upgradeFlavourText;
    const int levels = static_cast<int>(MAX_UPGRADE_AMOUNT * MULTIPLIER_OFFSET + 0.5f);
    const int next = std::min(levels, static_cast<int>(SliderValue() * MULTIPLIER_OFFSET + 0.5f) + 1);
    for (const auto& [key, value] : {std::pair<std::string, int>{"{next}", next}, {"{max}", levels}})
        for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at))
            out.replace(at, key.size(), std::to_string(value));
    return out;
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
    if (eng::Slider* s = m_progressSlider.Get()) s->SetValue(m_upgradeProgress);
    m_currentLevel = static_cast<int>(SliderValue() * MULTIPLIER_OFFSET);
    CheckCanAfford();
    if (eng::Text* t = m_flavourText.Get()) t->SetText(FlavourText());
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
