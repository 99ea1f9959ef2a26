#pragma once
#include <chrono>
#include <cstdint>

/// Epoch time from the device clock (for saved time stamps, never for game time).
class TimeUtils {
public:
    /// Whole milliseconds since 1970-01-01 00:00:00 UTC.
    static int64_t GetEpochTimeMills();
    /// GetEpochTimeMills() / 1000, rounded toward zero.
    static int64_t GetEpochTimeSeconds() { return GetEpochTimeMills() / 1000; }
    /// The UTC epoch plus `ms` milliseconds.
    static std::chrono::system_clock::time_point GetDateTimeFromEpochTime(int64_t ms) {
        return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
    }
};
