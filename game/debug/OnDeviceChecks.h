#pragma once
// The checks the game ships for its in-game test runner, run on the device from the debug menu:
// the saved buckets survive a round trip through their stored text, the audio output runs, the GL
// ES 3 context is up with its extensions, a town is loaded with buildings, and the console
// captures what is logged. A check that needs frames reports from a host when its condition holds.
#include <functional>

#include "game/debug/UnitTestRunner.h"

namespace ZDDebug {

class OnDeviceChecks {
public:
    using Callback = ZDCore::UnitTest::ZDUnitTestCallback;
    static void SavedBucketsRoundTrip(Callback& cb);
    static void AudioOutputRuns(Callback& cb);
    static void GlesExtensionsPresent(Callback& cb);
    static void TownLoads(Callback& cb);
    static void ConsoleCaptures(Callback& cb);
    /// Seconds of real time a check that waits for something may take.
    static constexpr float WAIT_LIMIT = 15.0f;

    /// Calls `poll` every frame until it is true (success) or `seconds` pass (failure).
    static void ReportWhen(Callback& cb, std::function<bool()> poll, float seconds = WAIT_LIMIT);
};

}  // namespace ZDDebug
