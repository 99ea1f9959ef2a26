#pragma once
// The class-wide hub of gameplay events between components that do not know each other.
// A send reaches the handlers subscribed when it began, in subscription order; with none it does nothing.
#include <map>
#include <string>

#include "engine/base/Event.h"
#include "game/core/HubTypes.h"

class GameplayEvents {
public:
    using BasicDelegate = eng::Delegate<>;
    using UpgradeTypeDelegate = eng::Delegate<ShopUpgradeType>;
    using BasicEvent = eng::Event<>;
    using UpgradeTypeEvent = eng::Event<ShopUpgradeType>;

    static inline BasicEvent CheckBuildingBlockCount;
    static inline BasicEvent BlockReleasedEvent;
    static inline BasicEvent BlockCollectedEvent;
    static inline BasicEvent BeginVomitingEvent;
    static inline BasicEvent FinishedVomitingEvent;
    static inline BasicEvent ShopOpenedEvent;
    static inline BasicEvent ShopClosedEvent;
    static inline UpgradeTypeEvent UpgradePurchasedEvent;
    static inline UpgradeTypeEvent UpgradeMaxedOutEvent;
    static inline BasicEvent LevelComplete;
    /// A level's last stage is complete, sent before the level's save: what listeners record then
    /// (the town's score and experience) is written with it.
    static inline BasicEvent LevelEndingEvent;
    static inline BasicEvent StageComplete;
    static inline BasicEvent GameOver;
    static inline BasicEvent RestartedGame;
    static inline BasicEvent GameStarted;
    static inline BasicEvent LevelGeneratedEvent;

    static void SendCheckBuildingBlockCountEvent();
    static void SendBlockReleasedEvent();
    static void SendBlockCollectedEvent();
    static void SendBeginVomitingEvent();
    static void SendFinishedVomitingEvent();
    static void SendShopOpenedEvent();
    static void SendShopClosedEvent();
    static void SendUpgradePurchasedEvent(ShopUpgradeType upgradeType);
    static void SendUpgradeMaxedOutEvent(ShopUpgradeType upgradeType);
    static void SendLevelCompleteEvent();
    static void SendLevelEndingEvent();
    static void SendStageCompleteEvent();
    static void SendGameOverEvent();
    static void SendRestartGameEvent();
    static void SendGameStartedEvent();
    static void SendLevelGeneratedEvent();

    /// How often each event was sent since start (by event name), for the run report.
    static const std::map<std::string, int>& SendCounts();
    /// The game time of each event's first send, for the run report.
    static const std::map<std::string, double>& FirstSendTimes();
    static void ResetSendCounts();
};
