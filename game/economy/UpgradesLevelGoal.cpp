#include "game/economy/UpgradesLevelGoal.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/GameplayEvents.h"
#include "game/core/levels/FlowRequests.h"
#include "game/economy/ShopLevels.h"

void UpgradesLevelGoal::Awake() {
    if (!m_subscriptions.Empty()) return;
    // Rows maxed before a restart count: they announce it no more.
    m_maxedOut = ShopLevels::MaxedCount();
    m_subscriptions.Add(GameplayEvents::UpgradeMaxedOutEvent, eng::Bind(this, &UpgradesLevelGoal::OnUpgradeMaxedOut));
}

void UpgradesLevelGoal::OnDestroy() {
    m_subscriptions.Clear();
}

void UpgradesLevelGoal::OnUpgradeMaxedOut(ShopUpgradeType) {
    if (m_completed || ++m_maxedOut < UPGRADE_COUNT) return;
    m_completed = true;
    // The stage of a town is its last: this records the level as complete, shows the level-complete
    // screen (the same one the creature just put up) and sends LevelComplete.
    FlowRequests::CompleteStage();
}

ZD_REGISTER_TYPE(UpgradesLevelGoal);
