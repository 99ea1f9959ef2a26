#include "engine/base/LeakCheck.h"

#include <atomic>

namespace eng {
namespace {
std::atomic<bool> g_driverLoaded{false};
}  // namespace

void LeakCheck::DriverLoaded() { g_driverLoaded = true; }
bool LeakCheck::DriverWasLoaded() { return g_driverLoaded; }

}  // namespace eng

#if defined(__SANITIZE_ADDRESS__)
#define ZD_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZD_LEAK_CHECKER 1
#endif
#endif

#ifdef ZD_LEAK_CHECKER
// The leak checker's hook, asked at exit whether to skip the check.
extern "C" int __lsan_is_turned_off() { return eng::LeakCheck::DriverWasLoaded() ? 1 : 0; }
#endif
