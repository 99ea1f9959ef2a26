/*
 * Describes the wardrobe's categories, items and catalogue to the engine's field visitor, and
 * registers the three asset types. Each Reflect pairs a field name with the member it fills or
 * reads, so the code holds no wardrobe content of its own.
 */
#include "game/progression/customisation/ObjectCustomisationData.h"

#include "engine/content/TypeRegistry.h"

namespace ZDGameplay {

void ObjectCustomisationCategoryData::Reflect(eng::FieldVisitor& v) {
    v.Field("clientID", clientID);
    v.Field("displayName", displayName);
    v.Field("displayImage", displayImage);
    v.Field("multiEquip", multiEquip);
    v.Field("progressReward", progressReward);
}

void ObjectCustomisationItemData::Reflect(eng::FieldVisitor& v) {
    v.Field("clientID", clientID);
    v.Field("displayName", displayName);
    v.Field("displayImage", displayImage);
    v.Field("displayColor", displayColor);
    v.Field("category", category);
    v.Field("price", price);
    v.Field("isRewardVideo", isRewardVideo);
    v.Field("isDefault", isDefault);
    v.Field("material", material);
}

// One entry ties a category to its items. It is not registered as a type of its own; it is
// described as the element of the catalogue's itemConfigs.
void ObjectCustomisationCatalogue::ItemConfig::Reflect(eng::FieldVisitor& v) {
    v.Field("category", category);
    v.Field("items", items);
}

void ObjectCustomisationCatalogue::Reflect(eng::FieldVisitor& v) {
    v.Field("itemConfigs", itemConfigs);
    v.Field("showDefaultItems", showDefaultItems);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::ObjectCustomisationCategoryData);
ZD_REGISTER_TYPE(ZDGameplay::ObjectCustomisationItemData);
ZD_REGISTER_TYPE(ZDGameplay::ObjectCustomisationCatalogue);
