#include "game/core/savedata/PreferenceStoreExtension.h"

#include <cerrno>
#include <cstdlib>

#include "engine/prefs/PreferenceStore.h"

using eng::PreferenceStore;

int64_t PreferenceStoreExtension::GetLong(const std::string& key, int64_t defaultValue) {
    std::string s = PreferenceStore::GetString(key, "");
    if (s.empty()) return defaultValue;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || !end || *end) return 0;
    return v;
}

void PreferenceStoreExtension::SetLong(const std::string& key, int64_t value) {
    PreferenceStore::SetString(key, std::to_string(value));
}

bool PreferenceStoreExtension::GetBool(const std::string& key, bool defaultValue) {
    return PreferenceStore::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PreferenceStoreExtension::SetBool(const std::string& key, bool value) { PreferenceStore::SetInt(key, value ? 1 : 0); }
