/*
 * Loads the customisation catalogue, groups its items by category and keeps the player's owned and
 * equipped ids in saved lists. Configure fills the flat lists and calls Group, which must run
 * before the per-category queries can answer. Ownership and equipment are not cached here: each
 * query reads the saved list again, and each change writes the list first and then sends its
 * event, so listeners that query back see the new state.
 */
#include "game/progression/customisation/ObjectCustomisationManager.h"

#include <algorithm>
#include <random>

#include "engine/base/Log.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "game/core/Zandro.h"
#include "game/economy/SimpleBank.h"
#include "game/progression/ProgressionAnalytics.h"

namespace ZDGameplay {

namespace {
bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

void ObjectCustomisationManager::Init() {
    // Items already present mean Configure has run, and that catalogue is kept instead of the
    // asset.
    if (!m_items.empty()) return;
    if (!eng::Resources::Exists(CATALOGUE_PATH)) return;
    const auto* catalogue = eng::Resources::Load<ObjectCustomisationCatalogue>(CATALOGUE_PATH);
    if (!catalogue) return;
    std::vector<ItemConfig> configs;
    for (const auto& c : catalogue->itemConfigs) {
        ItemConfig config{c.category.Get(), {}};
        for (const auto& i : c.items)
            if (const Item* item = i.Get()) config.items.push_back(item);
        configs.push_back(std::move(config));
    }
    Configure(configs, catalogue->showDefaultItems);
}

void ObjectCustomisationManager::Configure(const std::vector<ItemConfig>& configs, bool showDefaultItems) {
    m_categories.clear();
    m_items.clear();
    m_showDefaultItems = showDefaultItems;
    for (const ItemConfig& c : configs) {
        m_categories.emplace_back(c.category);
        for (const Item* item : c.items) m_items.emplace_back(item);
    }
    // Grouped at once, so the catalogue answers from the frame it is made in (the player's first
    // frame shows the equipped items).
    Group();
}

// Configure has normally grouped by now. Without a catalogue this groups an empty list, and
// Grouped() still turns true.
void ObjectCustomisationManager::Start() {
    if (!m_grouped) Group();
}

// Goes by the category each item itself names, not by the config it was listed under; items
// without one are left out of the groups. Groups stand in the order their first item appears, and
// items keep their catalogue order.
void ObjectCustomisationManager::Group() {
    m_sortedItems.clear();
    for (const auto& ref : m_items) {
        const Item* item = ref.Get();
        const Category* category = item ? item->category.Get() : nullptr;
        if (!category) continue;
        auto it = std::find_if(m_sortedItems.begin(), m_sortedItems.end(),
                               [&](const auto& e) { return e.first.Get() == category; });
        if (it == m_sortedItems.end()) {
            m_sortedItems.push_back({eng::Ref<Category>(category), {}});
            it = m_sortedItems.end() - 1;
        }
        it->second.emplace_back(item);
    }
    m_grouped = true;
    // Grants defaults only where the saved owned list is empty, so a returning player's choice is
    // not overwritten at the next start. The list is tested once per category, before the inner
    // loop, so several defaults in one category are all granted; in a single-choice category the
    // last of them ends up equipped.
    for (const auto& [cref, items] : m_sortedItems) {
        const Category* c = cref.Get();
        if (!c || !Unlocked(c).empty()) continue;
        for (const auto& i : items)
            if (const Item* item = i.Get(); item && item->isDefault) ItemPurchased(item);
    }
}

std::vector<std::string> ObjectCustomisationManager::Unlocked(const Category* c) const {
    return c ? Zandro::GetList<std::string>(UNLOCKED_KEY, c->clientID) : std::vector<std::string>{};
}

int64_t ObjectCustomisationManager::Money() const {
    return SimpleBank::Instance()->Money();
}

std::vector<const ObjectCustomisationManager::Category*> ObjectCustomisationManager::Categories() const {
    std::vector<const Category*> out;
    for (const auto& c : m_categories)
        if (const Category* d = c.Get()) out.push_back(d);
    return out;
}

std::vector<const ObjectCustomisationManager::Item*> ObjectCustomisationManager::GetDataForCategory(const Category* c) {
    for (auto& [cref, items] : m_sortedItems) {
        if (cref.Get() != c) continue;
        // Walks backwards so that an erase does not shift entries still to be visited. The
        // defaults leave the stored group itself, which is why this method is not const.
        if (!m_showDefaultItems)
            for (size_t i = items.size(); i-- > 0;)
                if (const Item* item = items[i].Get(); item && item->isDefault) items.erase(items.begin() + static_cast<long>(i));
        std::vector<const Item*> out;
        for (const auto& i : items)
            if (const Item* item = i.Get()) out.push_back(item);
        return out;
    }
    return {};
}

// Builds on GetDataForCategory, so with default items hidden they do not appear here either, owned
// or not.
std::vector<const ObjectCustomisationManager::Item*> ObjectCustomisationManager::GetLockedItems(const Category* c) {
    std::vector<const Item*> out;
    const auto owned = Unlocked(c);
    for (const Item* item : GetDataForCategory(c))
        if (!Contains(owned, item->clientID)) out.push_back(item);
    return out;
}

bool ObjectCustomisationManager::HasUnlocked(const Category* c, const std::string& id) const {
    return Contains(Unlocked(c), id);
}

// Video items pass whatever the balance. An id that is not in the catalogue is priced at
// BACK_UP_COST, so it passes with 500 coins and fails with 499.
bool ObjectCustomisationManager::CanAfford(const std::string& id) const {
    return Money() >= GetPrice(id) || IsVideoReward(id);
}

bool ObjectCustomisationManager::CanAffordAnyItem() const {
    for (const auto& ref : m_items) {
        const Item* item = ref.Get();
        if (item && !HasUnlocked(item->category.Get(), item->clientID) && CanAfford(item->clientID)) return true;
    }
    return false;
}

std::vector<std::string> ObjectCustomisationManager::GetEquippedItems(const Category* c) const {
    return c ? Zandro::GetList<std::string>(EQUIPPED_KEY, c->clientID) : std::vector<std::string>{};
}

// Follows category order, then the saved order within each category. Saved ids that the catalogue
// no longer holds are dropped, so the result can be shorter than the saved lists.
std::vector<const ObjectCustomisationManager::Item*> ObjectCustomisationManager::GetEquippedItems() const {
    std::vector<const Item*> out;
    for (const Category* c : Categories())
        for (const std::string& id : GetEquippedItems(c))
            if (!id.empty())
                if (const Item* item = FindItem(id)) out.push_back(item);
    return out;
}

// Joins the ids with underscores: "hat" and "cape" give "hat_cape", and an empty list gives
// "none".
std::string ObjectCustomisationManager::GetEquippedItemsAsSingleString(const Category* c) const {
    const auto ids = GetEquippedItems(c);
    if (ids.empty()) return "none";
    std::string out;
    for (size_t i = 0; i < ids.size(); ++i) out += (i ? "_" : "") + ids[i];
    return out;
}

// Searches all categories and returns the first match, so an id must be unique across the whole
// catalogue, not just within its category. Price, video and picture lookups rest on this.
const ObjectCustomisationManager::Item* ObjectCustomisationManager::FindItem(const std::string& id) const {
    for (const auto& ref : m_items)
        if (const Item* item = ref.Get(); item && item->clientID == id) return item;
    return nullptr;
}

int ObjectCustomisationManager::GetPrice(const std::string& id) const {
    const Item* item = FindItem(id);
    return item ? item->price : BACK_UP_COST;
}

bool ObjectCustomisationManager::IsVideoReward(const std::string& id) const {
    const Item* item = FindItem(id);
    return item && item->isRewardVideo;
}

const eng::Sprite* ObjectCustomisationManager::GetItemDisplayImage(const std::string& id) const {
    const Item* item = FindItem(id);
    return item ? item->displayImage.Get() : nullptr;
}

// The order matters to listeners: the purchase event goes out before the equip event. TryEquip
// does not check ownership itself, so callers must unlock first.
void ObjectCustomisationManager::ItemPurchased(const Item* item) {
    TryUnlock(item);
    TryEquip(item);
}

void ObjectCustomisationManager::TryUnlock(const Item* item) {
    if (!item) return;
    const Category* c = item->category.Get();
    if (!c) return;
    auto owned = Unlocked(c);
    owned.push_back(item->clientID);
    Zandro::SetList<std::string>(UNLOCKED_KEY, owned, c->clientID);
    ObjectCustomisationEvents::SendItemPurchased(item);
    // Defaults and items of progress-reward categories are not bought in the shop, so they send no
    // shop analytics.
    if (!item->isDefault && !c->progressReward) {
        ProgressionAnalytics::SendGameItem(item->clientID, item->isRewardVideo ? 1 : 0, ANALYTICS_CONTEXT);
        ProgressionAnalytics::SendItemUnlocked(item->clientID, item->isRewardVideo ? "video" : "coins");
    }
}

// In a single-choice category the item replaces whatever was equipped, and equipping it again
// changes nothing. In a multi-equip category the call toggles: with {a, b} saved, equipping b
// leaves {a}, and a further call gives {a, b} again. The event is sent in each case, also when the
// item was taken off, so listeners must read the saved list to learn the outcome.
void ObjectCustomisationManager::TryEquip(const Item* item) {
    if (!item) return;
    const Category* c = item->category.Get();
    if (!c) return;
    std::vector<std::string> equipped;
    if (!c->multiEquip) {
        equipped = {item->clientID};
    } else {
        equipped = GetEquippedItems(c);
        auto it = std::find(equipped.begin(), equipped.end(), item->clientID);
        if (it != equipped.end()) equipped.erase(it);
        else equipped.push_back(item->clientID);
    }
    Zandro::SetList<std::string>(EQUIPPED_KEY, equipped, c->clientID);
    ObjectCustomisationEvents::SendItemEquipped(item);
}

// Considers locked items that are paid for in coins, outside progress-reward categories. With 300
// coins and prices 100, 250 and 400 it picks 250. The strict comparison keeps the first of equally
// priced items; nullptr means nothing qualifies.
const ObjectCustomisationManager::Item* ObjectCustomisationManager::FindMostExpensiveAffordableItem() {
    const Item* best = nullptr;
    const int64_t money = Money();
    for (auto& [cref, items] : m_sortedItems) {
        const Category* c = cref.Get();
        if (!c || c->progressReward) continue;
        for (const Item* item : GetLockedItems(c)) {
            if (item->isRewardVideo || item->price > money) continue;
            if (!best || item->price > best->price) best = item;
        }
    }
    return best;
}

// The index is a position in the configured list, where an empty reference still takes a place,
// although Categories() skips it.
int ObjectCustomisationManager::GetIndexOfCategory(const Category* c) const {
    for (size_t i = 0; i < m_categories.size(); ++i)
        if (m_categories[i].Get() == c) return static_cast<int>(i);
    return -1;
}

const ObjectCustomisationManager::Category* ObjectCustomisationManager::GetCategoryData(const std::string& id) const {
    for (const Category* c : Categories())
        if (c->clientID == id) return c;
    return nullptr;
}

bool ObjectCustomisationManager::IsItemMultiEquip(const Item* item) const {
    const Category* c = item ? item->category.Get() : nullptr;
    return c && c->multiEquip;
}

bool ObjectCustomisationManager::IsProgressReward(const Item* item) const {
    const Category* c = item ? item->category.Get() : nullptr;
    return c && c->progressReward;
}

// Draws one item for a single-choice category. For a multi-equip category with four items it draws
// a count from 0 to 3, then takes that many from the front of the shuffled pool. A category with
// no items left maps to an empty list. The map is ordered by pointer, so callers must not rely on
// catalogue order. Nothing is equipped or saved here.
std::map<const ObjectCustomisationManager::Category*, std::vector<const ObjectCustomisationManager::Item*>>
ObjectCustomisationManager::GetRandomItems() const {
    static std::mt19937 rng{std::random_device{}()};
    std::map<const Category*, std::vector<const Item*>> out;
    for (const auto& [cref, items] : m_sortedItems) {
        const Category* c = cref.Get();
        if (!c) continue;
        std::vector<const Item*> pool;
        for (const auto& i : items)
            if (const Item* item = i.Get()) pool.push_back(item);
        size_t count = 1;
        if (c->multiEquip && !pool.empty())
            count = std::uniform_int_distribution<size_t>(0, pool.size() - 1)(rng);
        std::shuffle(pool.begin(), pool.end(), rng);
        pool.resize(std::min(count, pool.size()));
        out[c] = pool;
    }
    return out;
}

// A single-choice category ends with its last item equipped, as each one replaces the one before.
void ObjectCustomisationManager::UnlockAll() {
    for (const auto& [cref, items] : m_sortedItems)
        for (const auto& i : items)
            if (const Item* item = i.Get()) ItemPurchased(item);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::ObjectCustomisationManager);
