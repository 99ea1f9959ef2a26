/*
 * Keeps 64-bit integers as decimal text and booleans as the ints 1 and 0, straight in the
 * preference store with no bucket between.
 */
#include "game/core/savedata/PreferenceStoreExtension.h"

#include "engine/prefs/PreferenceStore.h"
#include "game/core/savedata/JsonValue.h"

using eng::PreferenceStore;

int64_t PreferenceStoreExtension::GetLong(const std::string& key, int64_t defaultValue) {
    std::string s = PreferenceStore::GetString(key, "");
    return s.empty() ? defaultValue : ZDCore::SaveData::JsonValue::ParseLongText(s);
}

void PreferenceStoreExtension::SetLong(const std::string& key, int64_t value) {
    PreferenceStore::SetString(key, std::to_string(value));
}

bool PreferenceStoreExtension::GetBool(const std::string& key, bool defaultValue) {
    // An int other than 0 or 1, such as 2, reads as false even when the default is true.
    return PreferenceStore::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PreferenceStoreExtension::SetBool(const std::string& key, bool value) { PreferenceStore::SetInt(key, value ? 1 : 0); }
