#pragma once
// The goal of a town: the stage is complete once all three creature upgrades are at their cap. The
// creature shows the level-complete screen itself; this is what records the progress, so the next
// run starts at the next level.
#include "engine/object/Behaviour.h"
#include "game/economy/ShopUpgradeType.h"
#include "game/util/Subscriptions.h"

class UpgradesLevelGoal : public eng::Behaviour {
public:
    static constexpr int UPGRADE_COUNT = 3;

    int MaxedOut() const { return m_maxedOut; }
    bool Completed() const { return m_completed; }

    void OnUpgradeMaxedOut(ShopUpgradeType upgradeType);

    void Awake() override;
    void OnDestroy() override;

private:
    int m_maxedOut = 0;
    bool m_completed = false;
    ZDGameplay::Subscriptions m_subscriptions;
};
