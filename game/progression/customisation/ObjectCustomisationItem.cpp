/*
 * Keeps an object's customised parts in step with the saved equipped ids. The controller gathers
 * the parts below its object in Awake, then subscribes them when it is enabled and unsubscribes
 * them when it is disabled. Between the two, each equip event makes a part look up its item's
 * category again and switch its game object on or off.
 */
#include "game/progression/customisation/ObjectCustomisationItem.h"

#include <algorithm>

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "game/progression/customisation/ObjectCustomisationManager.h"

namespace ZDGameplay {

// Runs on each enable of the controller, so the flag keeps the handler from being added twice. The
// update that follows catches equips made while the part was not listening.
void ObjectCustomisationItem::Config() {
    if (!m_subscribed) {
        ObjectCustomisationEvents::ItemEquipped += eng::Bind(this, &ObjectCustomisationItem::OnItemEquipped);
        m_subscribed = true;
    }
    UpdateItem();
}

// Looks the state up instead of using the event's item: when another item replaces this one in a
// single-choice category, the event names the other item, yet this part must hide.
void ObjectCustomisationItem::UpdateItem() {
    if (!m_automaticallyUpdate) return;
    const ObjectCustomisationItemData* data = m_data.Get();
    if (!data) return;
    const auto equipped = ObjectCustomisationManager::Instance()->GetEquippedItems(data->category.Get());
    ManuallyUpdate(std::find(equipped.begin(), equipped.end(), data->clientID) != equipped.end());
}

void ObjectCustomisationItem::ManuallyUpdate(bool enable) {
    if (GetGameObject()->ActiveSelf() != enable) GetGameObject()->SetActive(enable);
}

void ObjectCustomisationItem::Clean() {
    if (!m_subscribed) return;
    ObjectCustomisationEvents::ItemEquipped -= eng::Bind(this, &ObjectCustomisationItem::OnItemEquipped);
    m_subscribed = false;
}

void ObjectCustomisationItem::OnDestroy() {
    Clean();
}

void ObjectCustomisationItem::Reflect(eng::FieldVisitor& v) {
    v.Field("m_data", m_data);
    v.Field("m_automaticallyUpdate", m_automaticallyUpdate);
}

void ObjectCustomisationController::Awake() {
    std::vector<ObjectCustomisationItem*> parts;
    GetGameObject()->GetComponentsInChildren<ObjectCustomisationItem>(parts, true);
    for (ObjectCustomisationItem* part : parts) {
        m_cosmetics.emplace_back(part);
        const ObjectCustomisationItemData* data = part->m_data.Get();
        // Parts without data share the empty key.
        m_sortedCosmetics[data ? data->clientID : ""].emplace_back(part);
    }
    m_gathered = true;
}

void ObjectCustomisationController::OnEnable() {
    for (const auto& p : m_cosmetics)
        if (ObjectCustomisationItem* part = p.Get()) part->Config();
}

void ObjectCustomisationController::OnDisable() {
    for (const auto& p : m_cosmetics)
        if (ObjectCustomisationItem* part = p.Get()) part->Clean();
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::ObjectCustomisationItem);
ZD_REGISTER_TYPE(ZDGameplay::ObjectCustomisationController);
