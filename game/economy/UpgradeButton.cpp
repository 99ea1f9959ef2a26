/*
 * Connects one upgrade's button to the UpgradeManager, which knows its level, cost and value, and
 * to the SimpleBank, which pays. UpdateUI is the common redraw, reached from Start, from
 * re-enabling, from the bank's money event and after a purchase. Until Start has set m_started,
 * enabling and money events draw nothing. Stored counters kept per upgrade type decide when the
 * purchase hint appears.
 */
#include "game/economy/UpgradeButton.h"

#include <random>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/content/Instantiate.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameplayEvents.h"
#include "game/core/Zandro.h"
#include "game/economy/SimpleBank.h"
#include "game/economy/UpgradeManager.h"
#include "game/presentation/UIAnimator.h"
#include "game/presentation/audio/GameSounds.h"
#include "game/presentation/haptics/HapticsManager.h"

namespace ZDGameplay {

namespace {
UpgradeManager* Manager() { return UpgradeManager::Instance(); }
SimpleBank* Bank() { return SimpleBank::Instance(); }
}  // namespace

void UpgradeButton::Awake() {
    m_subscriptions.Add(SimpleBank::MoneyValueChanged, eng::Bind(this, &UpgradeButton::Bank_MoneyValueChanged));
    m_subscriptions.Add(GameplayEvents::GameStarted, eng::Bind(this, &UpgradeButton::GameplayEvents_GameStarted));
}

void UpgradeButton::OnDestroy() {
    m_subscriptions.Clear();
}

void UpgradeButton::OnEnable() {
    if (m_started) UpdateUI();
}

void UpgradeButton::Start() {
    // Set before the registration check, so money events reach UpdateUI for an unknown type as
    // well; UpdateUI repeats the check and returns.
    m_started = true;
    UpgradeManager* manager = Manager();
    if (!manager || !manager->IsRegistered(m_type)) {
        eng::Log::Error("UpgradeButton: no upgrade '" + m_type + "' is registered; the button stays off");
        if (eng::Button* b = m_button.Get()) b->SetInteractable(false);
        return;
    }
    if (eng::Text* name = m_name.Get()) name->SetText(manager->GetName(m_type));
    SetOrder();
    // Counts the starts at which the upgrade was affordable. UpdateUI compares this count with the
    // hint threshold, so it is raised before the first redraw.
    if (Bank()->CanAfford(manager->GetCost(m_type, -1))) Zandro::IncrementAndSetInt(KEY_AFFORD, 0, m_type, 1);
    UpdateUI();
}

void UpgradeButton::UpdateUI() {
    UpgradeManager* manager = Manager();
    if (!manager || !manager->IsRegistered(m_type)) return;
    m_upgradeCost = manager->GetCost(m_type, -1);
    // The conditional yields a temporary string, and binding it to a const reference keeps it
    // alive until the function ends.
    const std::string& format = m_costValueFormat.empty() ? std::string(DEFAULT_COST_FORMAT) : m_costValueFormat;
    if (eng::Text* cost = m_cost.Get()) cost->SetText(manager->GetCostFormatted(m_type, -1, format));
    if (eng::Text* value = m_value.Get()) value->SetText(manager->GetValueFormatted(m_type, -1));
    // The level is shown one higher than the manager counts it: level 0 reads "Level 1" with the
    // default string.
    if (eng::Text* level = m_level.Get())
        level->SetText(eng::Format::Compose(m_levelString, {manager->GetLevel(m_type) + 1}));

    const bool canPay = Bank()->CanAfford(m_upgradeCost);
    const bool atCap = manager->IsAtLevelCap(m_type);
    if (m_FTUEUpgradeArrow) {
        const int threshold = manager->GetAttemptsWhilstAvailableBeforeUpgradeHint(m_type);
        const bool neverBought = !Zandro::GetBool(KEY_PURCHASED, false, m_type);
        // A threshold of -1 switches this rule off. With a threshold of 3, an upgrade bought
        // before gets its hint again once the count reaches 3, while one never bought does not
        // wait at all.
        const bool waitedLongEnough = threshold != -1 && Zandro::GetInt(KEY_AFFORD, 0, m_type) >= threshold;
        EnableUpgradeHint(!atCap && canPay && (neverBought || waitedLongEnough));
    }
    // Returning here keeps the affordability branch below from turning the button on again when
    // the bank could pay.
    if (atCap) {
        SetMaxLevelVisual();
        return;
    }
    if (m_costType == CostType::MONEY) {
        if (eng::Button* b = m_button.Get()) b->SetInteractable(canPay);
        Play(canPay ? ANIM_DEFAULT : ANIM_DISABLED);
    }
}

void UpgradeButton::EnableUpgradeHint(bool enable) {
    UpgradeManager* manager = Manager();
    // The manager learns of this hint first, because AreAllHintsActive is asked further down and
    // has to take it into account. The blocker follows that shared answer, not this button's own
    // flag.
    manager->SetUpgradeHintActive(m_type, enable);
    m_hintShown = enable;
    if (eng::GameObject* arrow = m_FTUEUpgradeArrow.Get()) arrow->SetActive(enable);
    if (eng::GameObject* blocker = m_uiBlocker.Get(); blocker && manager->GetForceUpdateOnHint(m_type))
        blocker->SetActive(manager->AreAllHintsActive());
}

void UpgradeButton::SetMaxLevelVisual() {
    if (eng::Button* b = m_button.Get()) b->SetInteractable(false);
    Play(ANIM_MAX);
}

void UpgradeButton::SetToDefaultState() {
    // Relies on the cost stored by the last UpdateUI; before any redraw it is still 0.
    Play(Bank()->CanAfford(m_upgradeCost) ? ANIM_DEFAULT : ANIM_DISABLED);
}

void UpgradeButton::OnPressed() { CoinPurchase(); }

void UpgradeButton::CoinPurchase() {
    UpgradeManager* manager = Manager();
    if (!manager || !manager->IsRegistered(m_type)) return;
    // Nothing is charged at the cap.
    if (manager->IsAtLevelCap(m_type) || !Bank()->Purchase(manager->GetCost(m_type, -1))) {
        ZDAudio::GameSounds::Play(ZDAudio::GameSounds::Sound::DENIED);
        if (eng::Button* b = m_button.Get()) b->SetInteractable(false);
        return;
    }
    ZDAudio::GameSounds::Play(ZDAudio::GameSounds::Sound::UPGRADE);
    Zandro::TriggerHaptics(static_cast<int>(ZDHaptics::Haptics::HapticsManager::HapticType::SUCCESS));
    // The waiting count starts again with each purchase. This key and KEY_PURCHASED both feed the
    // hint, so they are written before the redraw below.
    Zandro::SetInt(KEY_AFFORD, 0, m_type);
    SpawnPressVFX();
    manager->Upgrade(m_type, false);
    Zandro::SetInt(KEY_UNAFFORD, 0, m_type);
    if (!Zandro::GetBool(KEY_PURCHASED, false, m_type)) Zandro::SetBool(KEY_PURCHASED, true, m_type);
    // The level is a purchase too: kept with the coins it cost.
    Zandro::Save();
    // The bank sent its money event inside Purchase, before the level rose. This redraw picks up
    // the new level and the next cost, which SetToDefaultState then uses.
    UpdateUI();
    if (HasAnimations()) {
        if (manager->IsAtLevelCap(m_type)) Play(ANIM_MAX);
        else SetToDefaultState();
    }
}

void UpgradeButton::PlayPressAnim() {
    ZDCore::UI::UIAnimator* anim = m_uiAnimator.Get();
    if (!anim) return;
    // The callback may run after the button is gone, so it captures a Ref and tests it instead of
    // capturing this.
    eng::Ref<UpgradeButton> self(this);
    anim->PlayAnimation(ANIM_PRESS, [self] {
        if (UpgradeButton* b = self.Get()) b->SetToDefaultState();
    });
}

void UpgradeButton::SpawnPressVFX() {
    const eng::GameObject* templ = m_onPressVFX.Get();
    if (!templ) return;
    eng::GameObject* copy = eng::Instantiate(templ, GetTransform(), false);
    if (!copy) return;
    // The template is kept inactive, so its copy has to be switched on. The delayed Destroy then
    // removes the copy without anyone holding on to it.
    copy->SetActive(true);
    eng::Object::Destroy(copy, VFX_PRESS_SPAWN_TIME);
}

void UpgradeButton::SetOrder() {
    // Needs a live manager, which Start has checked before calling. A negative order leaves the
    // button where the layout put it.
    const int order = Manager()->GetOrder(m_type);
    if (order >= 0) GetTransform()->SetSiblingIndex(order);
}

bool UpgradeButton::IsAtLevelCap() const { return Manager()->IsAtLevelCap(m_type); }

bool UpgradeButton::HasAnimations() const { return static_cast<bool>(m_uiAnimator); }

bool UpgradeButton::RandomVideoRewardChance() const {
    // The chance is a percentage: at 25, draws from 0 to 24 succeed, and at 0 none does. Each call
    // draws afresh, so two calls can disagree.
    return static_cast<int>(eng::Random::Range(0, 100)) < Manager()->GetFreeUpgradeAfterUpgradingChance(m_type);
}

// The amount sent is ignored, since UpdateUI asks the bank itself.
void UpgradeButton::Bank_MoneyValueChanged(int64_t) {
    if (m_started) UpdateUI();
}

void UpgradeButton::Play(const char* animation) {
    if (ZDCore::UI::UIAnimator* anim = m_uiAnimator.Get()) anim->PlayAnimation(animation);
}

void UpgradeButton::Reflect(eng::FieldVisitor& v) {
    v.Field("m_levelString", m_levelString);
    v.Field("m_level", m_level);
    v.Field("m_cost", m_cost);
    v.Field("m_name", m_name);
    v.Field("m_value", m_value);
    v.Field("m_button", m_button);
    v.Field("m_type", m_type);
    v.Field("m_FTUEUpgradeArrow", m_FTUEUpgradeArrow);
    v.Field("m_uiBlocker", m_uiBlocker);
    v.Field("m_uiAnimator", m_uiAnimator);
    v.Field("m_onPressVFX", m_onPressVFX);
    v.Field("m_costValueFormat", m_costValueFormat);
    v.Field("m_costType", m_costType);
}

}  // namespace ZDGameplay

// Content binds the tap by this method name, so renaming it means changing the content too.
ZD_REGISTER_TYPE(ZDGameplay::UpgradeButton).Method("OnPressed", &ZDGameplay::UpgradeButton::OnPressed);
