#pragma once
#include <cstdint>

/// Epoch time from the device clock (for saved time stamps, never for game time).
class TimeUtils {
public:
    static int64_t CurrentEpochTimeMilliseconds();
    static int64_t CurrentEpochTimeSeconds();
};
