#include "game/economy/ResourcesManager.h"

#include <charconv>
#include <stdexcept>

#include "engine/content/TypeRegistry.h"
#include "game/core/Zandro.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/core/savedata/PreferenceStoreExtension.h"
#include "game/core/savedata/SaveDataManager.h"
#include "game/util/MathHelper.h"

namespace ZDGameplay {

void ResourcesManager::RegisterResource(const std::string& resourceId) {
    if (m_resourcesValues.count(resourceId))
        throw std::invalid_argument("resource '" + resourceId + "' is already registered");
    const std::string key = PREFS_RESOURCE + resourceId;
    int64_t v = 0;
    if (eng::PreferenceStore::HasKey(key)) {
        // The value is decimal text. Anything else (a number row, text that is no whole number or
        // one past 64 bits) is kept aside, not read as 0 and overwritten by the next save.
        const std::string text = eng::PreferenceStore::GetString(key, "a");
        const bool isText = text != "a" || eng::PreferenceStore::GetString(key, "b") == "a";
        const char* end = text.data() + text.size();
        const auto [at, error] = std::from_chars(text.data(), end, v);
        if (!isText || text.empty() || error != std::errc() || at != end) {
            v = 0;
            ZDCore::SaveData::SaveDataManager::KeepRowAside(
                key, isText ? "'" + text.substr(0, 40) + "' is not a whole number of 64 bits" : "the row is not text");
            eng::PreferenceStore::DeleteKey(key);
        }
    }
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
    // The map is updated before the event, so a listener calling GetResource reads the new value.
    // Indexing would create a missing id, which is why the callers go through GetResource first.
    m_resourcesValues[resourceId] = value;
    SendResourceValueChanged(resourceId, value);
}

void ResourcesManager::Add(const std::string& resourceId, int64_t value) {
    // Held at the range's end: a wrapped sum would be saved as a debt.
    Store(resourceId, MathHelper::SaturatingAdd(GetResource(resourceId), value));
    Zandro::SaveMilestone();  // a haul
}

void ResourcesManager::OverrideValue(const std::string& resourceId, int64_t newValue) {
    GetResource(resourceId);  // must be registered
    Store(resourceId, newValue);
}

bool ResourcesManager::Purchase(const std::string& resourceId, int64_t cost) {
    int64_t current = GetResource(resourceId);
    if (current < cost) return false;
    Store(resourceId, current - cost);
    Zandro::SaveMilestone();  // a purchase is not to be lost (a burst in one frame is one write)
    return true;
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::ResourcesManager);
