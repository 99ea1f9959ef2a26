#include "game/economy/ResourcesManager.h"

#include <stdexcept>

#include "engine/content/TypeRegistry.h"
#include "game/core/Zandro.h"
#include "game/core/savedata/PreferenceStoreExtension.h"

namespace ZDGameplay {

void ResourcesManager::RegisterResource(const std::string& resourceId) {
    if (m_resourcesValues.count(resourceId))
        throw std::invalid_argument("resource '" + resourceId + "' is already registered");
    int64_t v = PreferenceStoreExtension::GetLong(PREFS_RESOURCE + resourceId, 0);
    m_resourcesValues.emplace(resourceId, v);
    SendResourceValueChanged(resourceId, v);
}

int64_t ResourcesManager::GetResource(const std::string& resourceId) const {
    auto it = m_resourcesValues.find(resourceId);
    if (it == m_resourcesValues.end()) throw std::out_of_range("resource '" + resourceId + "' is not registered");
    return it->second;
}

void ResourcesManager::Store(const std::string& resourceId, int64_t value) {
    PreferenceStoreExtension::SetLong(PREFS_RESOURCE + resourceId, value);
    m_resourcesValues[resourceId] = value;
    SendResourceValueChanged(resourceId, value);
}

void ResourcesManager::Add(const std::string& resourceId, int64_t value) {
    Store(resourceId, GetResource(resourceId) + value);
    Zandro::Save();  // cash banked at the skip or won is not to be lost either
}

void ResourcesManager::OverrideValue(const std::string& resourceId, int64_t newValue) {
    GetResource(resourceId);  // must be registered
    Store(resourceId, newValue);
}

bool ResourcesManager::Purchase(const std::string& resourceId, int64_t cost) {
    int64_t current = GetResource(resourceId);
    if (current < cost) return false;
    Store(resourceId, current - cost);
    Zandro::Save();  // a purchase is not to be lost (throttled: a burst of buys costs one write)
    return true;
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::ResourcesManager);
