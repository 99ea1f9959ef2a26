#include "game/presentation/TimeUtils.h"

#include <chrono>

int64_t TimeUtils::CurrentEpochTimeMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t TimeUtils::CurrentEpochTimeSeconds() { return CurrentEpochTimeMilliseconds() / 1000; }
