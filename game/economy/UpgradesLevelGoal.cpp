#include "game/economy/UpgradesLevelGoal.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/GameplayEvents.h"
#include "game/core/levels/FlowRequests.h"

void UpgradesLevelGoal::Awake() {
    if (m_subscribed) return;
    GameplayEvents::UpgradeMaxedOutEvent += eng::Bind(this, &UpgradesLevelGoal::OnUpgradeMaxedOut);
    m_subscribed = true;
}

void UpgradesLevelGoal::OnDestroy() {
    if (m_subscribed) GameplayEvents::UpgradeMaxedOutEvent -= eng::Bind(this, &UpgradesLevelGoal::OnUpgradeMaxedOut);
    m_subscribed = false;
}

void UpgradesLevelGoal::OnUpgradeMaxedOut(ShopUpgradeType) {
    if (m_completed || ++m_maxedOut < UPGRADE_COUNT) return;
    m_completed = true;
    // The stage of a town is its last: this records the level as complete, shows the level-complete
    // screen (the same one the creature just put up) and sends LevelComplete.
    FlowRequests::CompleteStage();
}

ZD_REGISTER_TYPE(UpgradesLevelGoal);
