/*
 * Builds the parameters of the progression's analytics events and hands them to the platform's
 * analytics service. Both senders start from the same base record, and do nothing when there is no
 * service.
 */
#include "game/progression/ProgressionAnalytics.h"

#include "game/core/Umbrella.h"
#include "game/core/services/AnalyticsService.h"

namespace ZDGameplay::ProgressionAnalytics {

namespace {
// The level is added only when the game core exists; otherwise the record goes out without that
// key.
ZDCore::AnalyticsService::Params Base(const std::string& itemID) {
    auto p = ZDCore::AnalyticsService::Params::MakeDictionary();
    p.Set("item_id", itemID);
    if (ZDCore::GameCoreService* core = ZDCore::Umbrella::GameCore())
        p.Set("level", static_cast<int32_t>(core->ProgressManager().GetCurrentLevel()));
    return p;
}
}  // namespace

void SendGameItem(const std::string& itemID, int quantity, const std::string& context) {
    ZDCore::AnalyticsService* analytics = ZDCore::Umbrella::Analytics();
    if (!analytics) return;
    auto p = Base(itemID);
    p.Set("quantity", static_cast<int32_t>(quantity));
    p.Set("context", context);
    // The context serves twice, as the event's name and as one of its parameters.
    analytics->AddEvent(context, p);
}

void SendItemUnlocked(const std::string& itemID, const std::string& source) {
    ZDCore::AnalyticsService* analytics = ZDCore::Umbrella::Analytics();
    if (!analytics) return;
    auto p = Base(itemID);
    p.Set("source", source);
    analytics->AddEvent("item_unlocked", p);
}

}  // namespace ZDGameplay::ProgressionAnalytics
