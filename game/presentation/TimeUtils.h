#pragma once
#include <chrono>
#include <cstdint>

/// Epoch time from the device clock (for saved time stamps, never for game time).
class TimeUtils {
public:
    /// Whole milliseconds since 1970-01-01 00:00:00 UTC, plus the clock offset.
    static int64_t GetEpochTimeMills();
    /// GetEpochTimeMills() / 1000, rounded toward zero.
    static int64_t GetEpochTimeSeconds() { return GetEpochTimeMills() / 1000; }
    /// The UTC epoch plus `ms` milliseconds.
    static std::chrono::system_clock::time_point GetDateTimeFromEpochTime(int64_t ms) {
        return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
    }
    /// Moves the device clock as the game reads it by `seconds` (`--clock-offset`, or the
    /// environment's ZD_CLOCK_OFFSET): a run can start "30 minutes later" without waiting for it.
    static void SetClockOffsetSeconds(int64_t seconds) { s_offsetMs = seconds * 1000; }
    static int64_t ClockOffsetSeconds() { return s_offsetMs / 1000; }

private:
    static inline int64_t s_offsetMs = 0;
};
