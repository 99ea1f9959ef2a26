// The committed synthesised sounds (content/Audio, made by tools/sounds) keep to the rules the game
// relies on: the format the audio engine plays, short effects, loops between 8 and 16 s, gentle
// levels, no clicks where a sound starts, ends or wraps round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "harness/TestEngine.h"

using namespace eng;

namespace {

double Dbfs(double amplitude) { return 20.0 * std::log10(amplitude / 32768.0); }

struct SoundRule {
    const char* name;
    bool music;
    double maxSeconds = 0.6;  ///< effects: short, unless they go with an action that lasts
};
void PrintTo(const SoundRule& rule, std::ostream* os) { *os << rule.name; }

// The sound list's clips and the gameplay's own sounds.
constexpr SoundRule SOUNDS[] = {
    {"Example", false},       {"ButtonPositive", false},      {"ButtonNegative", false},
    {"AutoButton", false},    {"UpgradeButton", false},       {"Talk", false},
    {"NewRecord", false},     {"PrizeBoxCoins", false},       {"PrizeBoxTopReward", false},
    {"PrizeBoxKeyUnlocked", false}, {"ProgressRewardTargetHit", false},
    {"MusicMain", true},      {"MusicMenu", true},
    {"BlockBreak", false},    {"RubbleGulp", false},          {"CoinCascade", false},
    {"TallyTick", false},     {"ShopClap", false},
    {"Vomit", false, 1.7},  // the length of the creature's vomit
};

class GameSoundsTest : public ::testing::TestWithParam<SoundRule> {};

TEST_P(GameSoundsTest, KeepsFormatLengthLevelAndCleanEdges) {
    const SoundRule rule = GetParam();
    zdtest::TestEngine engine;
    // by resource path from the content folder, as the sound list's references load them
    const AudioClip* clip = AudioSystem::Current()->LoadClip(std::string("Audio/") + rule.name);
    ASSERT_NE(clip, nullptr) << "Audio/" << rule.name << " does not load (see the log)";
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), 44100);
    const std::vector<int16_t>& samples = clip->Data();
    ASSERT_GT(samples.size(), 100u);

    const double seconds = clip->Length();
    if (rule.music) {
        EXPECT_GE(seconds, 8.0);
        EXPECT_LE(seconds, 16.0);
    } else {
        EXPECT_LT(seconds, rule.maxSeconds);
    }

    double peak = 0, sum = 0, stepSquares = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<double>(samples[i])));
        sum += samples[i];
        if (i > 0) {
            const double d = samples[i] - samples[i - 1];
            stepSquares += d * d;
        }
    }
    // Effects peak about -6 dBFS, music lower; nothing is silent.
    EXPECT_LE(Dbfs(peak), rule.music ? -8.0 : -5.5);
    EXPECT_GE(Dbfs(peak), -14.0);
    EXPECT_LT(std::abs(sum / static_cast<double>(samples.size())), 32768.0 * 0.002) << "DC offset";

    const int first = samples.front(), last = samples.back();
    if (rule.music) {
        // The loop seam is a step like any other in the music, not a jump.
        const double typicalStep = std::sqrt(stepSquares / static_cast<double>(samples.size() - 1));
        EXPECT_LE(std::abs(first - last), 3.0 * typicalStep);
        EXPECT_LT(std::abs(first), 328) << "the first play starts with a jump";
    } else {
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Content, GameSoundsTest, ::testing::ValuesIn(SOUNDS),
                         [](const ::testing::TestParamInfo<SoundRule>& info) { return std::string(info.param.name); });

}  // namespace
