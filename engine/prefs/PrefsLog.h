#pragma once
// Log lines of the preference store until the engine log is available here.
#include <cstdio>
#include <string>

namespace eng::prefs_log {

inline void Error(const std::string& message) { std::fprintf(stderr, "error: %s\n", message.c_str()); }
inline void Warning(const std::string& message) { std::fprintf(stderr, "warning: %s\n", message.c_str()); }

}  // namespace eng::prefs_log
