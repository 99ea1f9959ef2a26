#pragma once
// The JSON run report written at exit (`--report PATH`). Subsystems add their figures by key.
#include <cstdint>
#include <functional>
#include <string>

namespace eng {

class RunReport {
public:
    static void Set(const std::string& key, double value);
    static void Set(const std::string& key, int64_t value);
    static void Set(const std::string& key, int value) { Set(key, static_cast<int64_t>(value)); }
    static void Set(const std::string& key, const std::string& value);
    static void Set(const std::string& key, const char* value) { Set(key, std::string(value)); }
    /// A value given as JSON text (an object or list); invalid JSON is reported as an error and stored as text.
    static void SetJson(const std::string& key, const std::string& json);
    /// Called just before the report is written, to fill in figures that are read at the end.
    static void AddProvider(std::function<void()> provider);
    /// The whole report as JSON text (providers run first).
    static std::string ToJson();
    /// Writes the report; false (and a logged error) when the file cannot be written.
    static bool Write(const std::string& path);
    static void Clear();
    /// A value already set, as JSON text, or empty.
    static std::string GetJson(const std::string& key);
};

}  // namespace eng
