#pragma once
// The game-item records of the progression modules, through the platform facade's analytics.
#include <string>

namespace ZDGameplay::ProgressionAnalytics {

/// A game-item record: event `context` ("progress_reward", "shop_cosmetic") with the item id, the
/// quantity and the context.
void SendGameItem(const std::string& itemID, int quantity, const std::string& context);
/// "item_unlocked": an item became the player's (`source`: "progress_reward", "coins", "video", ...).
void SendItemUnlocked(const std::string& itemID, const std::string& source);

}  // namespace ZDGameplay::ProgressionAnalytics
