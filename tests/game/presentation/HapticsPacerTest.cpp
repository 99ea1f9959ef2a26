#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/object/GameObject.h"
#include "game/presentation/haptics/HapticsManager.h"
#include "game/presentation/haptics/HapticsPacer.h"
#include "harness/TestEngine.h"

namespace {

constexpr int LIGHT = 1, MEDIUM = 2, SUCCESS = 5;

struct Pulse {
    double at;
    int type;
};

// A smash that asks for a MEDIUM pulse in every frame for `seconds`, at `fps`.
std::vector<Pulse> Smash(HapticsPacer& pacer, double start, double seconds, double fps) {
    std::vector<Pulse> felt;
    for (int i = 0; i < int(seconds * fps); ++i) {
        const double t = start + i / fps;
        const int type = pacer.Pace(MEDIUM, t);
        if (type >= 0) felt.push_back({t, type});
    }
    return felt;
}

TEST(HapticsPacerTest, ASmashIsARhythmNeverABuzzForAsLongAsItLasts) {
    for (double fps : {30.0, 60.0, 120.0}) {
        HapticsPacer pacer;
        const std::vector<Pulse> felt = Smash(pacer, 10.0, 8.0, fps);
        ASSERT_GT(felt.size(), 20u) << fps;
        int accents = 0;
        for (size_t i = 0; i < felt.size(); ++i) {
            if (felt[i].type == MEDIUM) ++accents;
            EXPECT_TRUE(felt[i].type == MEDIUM || felt[i].type == LIGHT);
            if (i == 0) continue;
            const double gap = felt[i].at - felt[i - 1].at;
            EXPECT_GE(gap, HapticsPacer::MIN_GAP - 1e-9) << "pulses run into each other at " << felt[i].at;
            EXPECT_LE(gap, 0.2) << "the smash goes on, so does the feel (" << fps << " fps)";
        }
        // Never more than 11 pulses in any second, and fewer once the streak is long.
        for (const Pulse& p : felt) {
            const auto inSecond = std::count_if(felt.begin(), felt.end(), [&](const Pulse& q) { return q.at >= p.at && q.at < p.at + 1.0; });
            EXPECT_LE(inSecond, p.at < 10.0 + HapticsPacer::TAPER_AFTER ? 12 : 7) << "at " << p.at;
        }
        EXPECT_GT(accents, int(felt.size()) / 4) << "strong beats";
        EXPECT_LT(accents, int(felt.size())) << "with lighter pulses between them";
    }
}

TEST(HapticsPacerTest, APauseStartsAFreshStreakAndOtherKindsAreNeverHeldBack) {
    HapticsPacer pacer;
    Smash(pacer, 0.0, 3.0, 60.0);
    // After a pause the first hit is felt at once, at full strength, with the short gaps again.
    const std::vector<Pulse> again = Smash(pacer, 3.0 + HapticsPacer::STREAK_BREAK + 0.05, 1.0, 60.0);
    ASSERT_GE(again.size(), 8u);
    EXPECT_EQ(again[0].type, MEDIUM);
    EXPECT_LT(again[1].at - again[0].at, HapticsPacer::LONG_GAP);
    EXPECT_EQ(pacer.Pace(SUCCESS, again.back().at + 0.001), SUCCESS) << "a purchase always pulses";
    EXPECT_EQ(pacer.Pace(0, again.back().at + 0.002), 0) << "so does a tap on a button";
}

// Through the service: a request in every frame of the game gives the back end the paced rhythm, while
// a burst keeps its own pattern.
TEST(HapticsPacerTest, TheServicePacesFramePerFrameRequests) {
    zdtest::TestEngine engine(1.0f / 60.0f);
    auto* h = eng::GameObject::Create("Haptics")->AddComponent<ZDHaptics::Haptics::HapticsManager>();
    auto recorder = std::make_unique<ZDHaptics::Haptics::HapticsRecorder>();
    auto* rec = recorder.get();
    h->Initialise(std::move(recorder));
    for (int i = 0; i < 120; ++i) {
        h->Trigger(MEDIUM);
        engine.Step();
    }
    EXPECT_GE(rec->triggers.size(), 16u);
    EXPECT_LE(rec->triggers.size(), 23u) << "120 requests in 2 s";
}

}  // namespace
