#pragma once
// The customisation shop's catalogue and the player's ownership: per category the owned item ids and
// the equipped ones, saved under the category's id as sub-key. Prices are in the bank's coins; video
// items are won by a rewarded video; defaults are owned and equipped from the first start.
#include <map>
#include <string>
#include <vector>

#include "engine/object/Ref.h"
#include "game/core/SceneSingleton.h"
#include "game/progression/customisation/ObjectCustomisationData.h"

namespace ZDGameplay {

class ObjectCustomisationManager : public ZDCore::Utils::SceneSingleton<ObjectCustomisationManager> {
public:
    using Item = ObjectCustomisationItemData;
    using Category = ObjectCustomisationCategoryData;
    static constexpr int BACK_UP_COST = 500;
    static constexpr const char* UNLOCKED_KEY = "zdgameplay_object_customisation_unlocked_items";
    static constexpr const char* EQUIPPED_KEY = "zdgameplay_object_customisation_equipped_items";
    static constexpr const char* CATALOGUE_PATH = "Configs/ObjectCustomisation";
    static constexpr const char* ANALYTICS_CONTEXT = "shop_cosmetic";

    struct ItemConfig {
        const Category* category = nullptr;
        std::vector<const Item*> items;
    };

    /// Takes the catalogue asset (when none was configured) and sets it up.
    void Init() override;
    /// The first frame: groups the items and grants the defaults of categories that own nothing.
    void Start() override;
    /// Tests and tools: the catalogue to use, grouped and granted at once.
    void Configure(const std::vector<ItemConfig>& configs, bool showDefaultItems);

    std::vector<const Category*> Categories() const;
    std::vector<const Item*> GetDataForCategory(const Category* category);
    std::vector<const Item*> GetLockedItems(const Category* category);
    bool HasUnlocked(const Category* category, const std::string& clientID) const;
    bool CanAfford(const std::string& clientID) const;
    bool CanAffordAnyItem() const;
    std::vector<std::string> GetEquippedItems(const Category* category) const;
    std::vector<const Item*> GetEquippedItems() const;
    std::string GetEquippedItemsAsSingleString(const Category* category) const;
    const Item* FindItem(const std::string& clientID) const;
    bool IsValid(const std::string& clientID) const { return FindItem(clientID) != nullptr; }
    int GetPrice(const std::string& clientID) const;
    bool IsVideoReward(const std::string& clientID) const;
    const eng::Sprite* GetItemDisplayImage(const std::string& clientID) const;
    /// Unlock, then equip.
    void ItemPurchased(const Item* item);
    void TryUnlock(const Item* item);
    void TryEquip(const Item* item);
    void ToggleEquipped(const Item* item) { TryEquip(item); }
    const Item* FindMostExpensiveAffordableItem();
    int GetIndexOfCategory(const Category* category) const;
    const Category* GetCategoryData(const std::string& clientID) const;
    bool IsItemMultiEquip(const Item* item) const;
    bool IsProgressReward(const Item* item) const;
    std::map<const Category*, std::vector<const Item*>> GetRandomItems() const;
    /// Owns (and equips, toggling multi-equip items) every item of every category, in order.
    void UnlockAll();
    bool Grouped() const { return m_grouped; }

    bool m_showDefaultItems = true;

private:
    void Group();
    std::vector<std::string> Unlocked(const Category* c) const;
    int64_t Money() const;

    std::vector<eng::Ref<Category>> m_categories;
    std::vector<eng::Ref<Item>> m_items;
    std::vector<std::pair<eng::Ref<Category>, std::vector<eng::Ref<Item>>>> m_sortedItems;
    bool m_grouped = false;
};

}  // namespace ZDGameplay
