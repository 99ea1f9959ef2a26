// The committed synthesised sounds (tools/sounds/wav, made by tools/sounds, and their Ogg Vorbis
// encodings in content/Audio) keep to the rules the game relies on: the format the audio engine
// plays, short effects, loops between 8 and 16 s, gentle levels, no clicks where a sound starts,
// ends or wraps round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Resources.h"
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

// The generator's master (tools/sounds/wav) keeps the rules exactly; the Ogg Vorbis file the game
// ships (content/Audio, tools/sounds/encode.sh) is that master to within what the codec loses.
TEST_P(GameSoundsTest, KeepsFormatLengthLevelAndCleanEdges) {
    const SoundRule rule = GetParam();
    zdtest::TestEngine engine;
    std::string error;
    const std::string masterPath = Resources::ContentRoot() + "/../tools/sounds/wav/" + rule.name + ".wav";
    std::unique_ptr<AudioClip> master = AudioClip::LoadFile(masterPath, &error);
    ASSERT_NE(master, nullptr) << error;
    // by resource path from the content folder, as the sound list's references load them
    const AudioClip* clip = AudioSystem::Current()->LoadClip(std::string("Audio/") + rule.name);
    ASSERT_NE(clip, nullptr) << "Audio/" << rule.name << " does not load (see the log)";
    for (const AudioClip* c : std::vector<const AudioClip*>{master.get(), clip}) {
        EXPECT_EQ(c->Channels(), 1);
        EXPECT_EQ(c->Frequency(), 44100);
    }
    const std::vector<int16_t>& samples = master->Data();
    const std::vector<int16_t>& shipped = clip->Data();
    ASSERT_GT(samples.size(), 100u);
    ASSERT_EQ(shipped.size(), samples.size()) << "the shipped clip is as long as its master";

    const double seconds = master->Length();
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
    // The shipped sound is its master's (not a stale or another one): over every 20 ms that is not
    // near silence its loudness is the master's within 3 dB (a perceptual codec keeps loudness,
    // not the waveform of noisy sounds).
    constexpr size_t WINDOW = 882;
    int louder = 0, windows = 0;
    for (size_t at = 0; at + WINDOW <= samples.size(); at += WINDOW) {
        double m = 0, d = 0;
        for (size_t i = at; i < at + WINDOW; ++i) {
            m += double(samples[i]) * samples[i];
            d += double(shipped[i]) * shipped[i];
        }
        const double rms = std::sqrt(m / WINDOW);
        if (Dbfs(std::max(rms, 1.0)) < -45.0) continue;
        ++windows;
        if (std::abs(10.0 * std::log10(std::max(d, 1.0) / m)) > 3.0) ++louder;
    }
    EXPECT_EQ(louder, 0) << "of " << windows << " windows, these differ in loudness by more than 3 dB";

    const int first = samples.front(), last = samples.back();
    // A jump at an edge is a click when it is larger than the sound's own steps.
    const double typicalStep = std::sqrt(stepSquares / static_cast<double>(samples.size() - 1));
    if (rule.music) {
        // The loop seam is a step like any other in the music, not a jump.
        EXPECT_LE(std::abs(first - last), 3.0 * typicalStep);
        EXPECT_LT(std::abs(first), 328) << "the first play starts with a jump";
        EXPECT_LE(std::abs(shipped.front() - shipped.back()), 3.0 * typicalStep) << "the shipped loop's seam";
    } else {
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last, 0);
        // Decoded, the jump from silence to the first sample and from the last back to silence is
        // a step like the sound's others.
        EXPECT_LE(std::abs(shipped.front()), 3.0 * typicalStep);
        EXPECT_LE(std::abs(shipped.back()), 3.0 * typicalStep);
    }
}

INSTANTIATE_TEST_SUITE_P(Content, GameSoundsTest, ::testing::ValuesIn(SOUNDS),
                         [](const ::testing::TestParamInfo<SoundRule>& info) { return std::string(info.param.name); });

}  // namespace
