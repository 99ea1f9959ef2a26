#pragma once
// The object-customisation catalogue's assets: categories, items, the catalogue itself, and the
// class-wide events that announce purchases, equips, category choices and the screen.
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Event.h"
#include "engine/content/AssetRef.h"
#include "engine/object/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace ZDGameplay {

class ObjectCustomisationCategoryData : public eng::Object {
public:
    std::string clientID;
    std::string displayName;  ///< the tab's label
    eng::AssetRef<eng::Sprite> displayImage;
    bool multiEquip = false;
    bool progressReward = false;
    void Reflect(eng::FieldVisitor& v);
};

class ObjectCustomisationItemData : public eng::Object {
public:
    std::string clientID;
    std::string displayName;
    eng::AssetRef<eng::Sprite> displayImage;
    eng::Color displayColor{1, 1, 1, 1};  ///< the item button's badge when there is no picture
    eng::AssetRef<ObjectCustomisationCategoryData> category;
    int price = 0;
    bool isRewardVideo = false;
    bool isDefault = false;
    /// For items that recolour a part of the object instead of showing one (spikes).
    eng::AssetRef<eng::Material> material;
    void Reflect(eng::FieldVisitor& v);
};

/// The catalogue the manager takes when it is made in code ("Configs/ObjectCustomisation").
class ObjectCustomisationCatalogue : public eng::Object {
public:
    struct ItemConfig {
        eng::AssetRef<ObjectCustomisationCategoryData> category;
        std::vector<eng::AssetRef<ObjectCustomisationItemData>> items;
        void Reflect(eng::FieldVisitor& v);
    };
    std::vector<ItemConfig> itemConfigs;
    bool showDefaultItems = true;
    void Reflect(eng::FieldVisitor& v);
};

class ObjectCustomisationEvents {
public:
    static inline eng::Event<const ObjectCustomisationItemData*> ItemPurchased;
    static inline eng::Event<const ObjectCustomisationItemData*> ItemEquipped;
    static inline eng::Event<const ObjectCustomisationCategoryData*> CategorySelected;
    static inline eng::Event<bool> ObjectCustomisationScreenShown;
    static void SendItemPurchased(const ObjectCustomisationItemData* d) { ItemPurchased.Send(d); }
    static void SendItemEquipped(const ObjectCustomisationItemData* d) { ItemEquipped.Send(d); }
    static void SendCategorySelected(const ObjectCustomisationCategoryData* c) { CategorySelected.Send(c); }
    static void SendObjectCustomisationScreenShown(bool shown) { ObjectCustomisationScreenShown.Send(shown); }
};

struct ObjectCustomisationAdLocations {
    static constexpr const char* UNLOCK_ITEM = "reward_cosmetic";
};

}  // namespace ZDGameplay
