#pragma once
#include <cstdint>
#include <string>

/// 64-bit and boolean values written straight into the preference store.
class PreferenceStoreExtension {
public:
    /// The stored decimal string as a 64-bit integer; the default when missing or empty; 0 when not an integer.
    static int64_t GetLong(const std::string& key, int64_t defaultValue);
    static void SetLong(const std::string& key, int64_t value);
    /// The stored int equals 1; absent: the default.
    static bool GetBool(const std::string& key, bool defaultValue);
    static void SetBool(const std::string& key, bool value);
};
