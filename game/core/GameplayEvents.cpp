/*
 * Sends the hub's gameplay events and keeps a tally of them by name. Each public sender passes a
 * fixed name and its event to the local Send, which counts first and then calls the handlers. The
 * two maps are shared by the whole process, and only the senders here feed them, so calling Send
 * on an event directly leaves no trace in the tally.
 */
#include "game/core/GameplayEvents.h"

#include "engine/base/Time.h"

namespace {
// Built on first use, so a send from another static's constructor still finds a live map.
std::map<std::string, int>& Counts() {
    static std::map<std::string, int> c;
    return c;
}
std::map<std::string, double>& FirstTimes() {
    static std::map<std::string, double> t;
    return t;
}
void Count(const char* name) {
    // A new key starts at 0, so only its first send stores a time: sends at 3.0 and 7.5 leave
    // count 2 and time 3.0.
    if (++Counts()[name] == 1) FirstTimes()[name] = eng::Time::GameTimeAsDouble();
}
void Send(const char* name, const GameplayEvents::BasicEvent& e) {
    // Counted before the handlers run, so a handler that reads the tally sees this send included,
    // and a send without handlers counts too.
    Count(name);
    e.Send();
}
void Send(const char* name, const GameplayEvents::UpgradeTypeEvent& e, ShopUpgradeType t) {
    Count(name);
    e.Send(t);
}
}  // namespace

void GameplayEvents::SendCheckBuildingBlockCountEvent() { Send("CheckBuildingBlockCount", CheckBuildingBlockCount); }
void GameplayEvents::SendBlockReleasedEvent() { Send("BlockReleasedEvent", BlockReleasedEvent); }
void GameplayEvents::SendBlockCollectedEvent() { Send("BlockCollectedEvent", BlockCollectedEvent); }
void GameplayEvents::SendBeginVomitingEvent() { Send("BeginVomitingEvent", BeginVomitingEvent); }
void GameplayEvents::SendFinishedVomitingEvent() { Send("FinishedVomitingEvent", FinishedVomitingEvent); }
void GameplayEvents::SendShopOpenedEvent() { Send("ShopOpenedEvent", ShopOpenedEvent); }
void GameplayEvents::SendShopClosedEvent() { Send("ShopClosedEvent", ShopClosedEvent); }
void GameplayEvents::SendUpgradePurchasedEvent(ShopUpgradeType t) { Send("UpgradePurchasedEvent", UpgradePurchasedEvent, t); }
void GameplayEvents::SendUpgradeMaxedOutEvent(ShopUpgradeType t) { Send("UpgradeMaxedOutEvent", UpgradeMaxedOutEvent, t); }
void GameplayEvents::SendLevelCompleteEvent() { Send("LevelComplete", LevelComplete); }
void GameplayEvents::SendLevelEndingEvent() { Send("LevelEnding", LevelEndingEvent); }
void GameplayEvents::SendStageCompleteEvent() { Send("StageComplete", StageComplete); }
void GameplayEvents::SendGameOverEvent() { Send("GameOver", GameOver); }
void GameplayEvents::SendRestartGameEvent() { Send("RestartedGame", RestartedGame); }
void GameplayEvents::SendGameStartedEvent() { Send("GameStarted", GameStarted); }
void GameplayEvents::SendLevelGeneratedEvent() { Send("LevelGeneratedEvent", LevelGeneratedEvent); }

// A reference to the live map; an event that was not sent has no entry.
const std::map<std::string, int>& GameplayEvents::SendCounts() { return Counts(); }
const std::map<std::string, double>& GameplayEvents::FirstSendTimes() { return FirstTimes(); }
void GameplayEvents::ResetSendCounts() {
    // Both maps go together: if the counts stayed, no first time would be recorded again.
    Counts().clear();
    FirstTimes().clear();
}
