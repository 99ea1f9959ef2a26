/*
 * Reads the system clock per call, so device clock changes show through.
 */
#include "game/presentation/TimeUtils.h"

int64_t TimeUtils::GetEpochTimeMills() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() + s_offsetMs;
}
