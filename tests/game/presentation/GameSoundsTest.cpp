// The committed synthesised sounds (content/Audio, made by tools/sounds) keep to the rules the game
// relies on: the format the audio engine plays, short effects, loops between 8 and 16 s, gentle
// levels, no clicks where a sound starts, ends or wraps round.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Pcm {
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::vector<int16_t> samples;
};

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

// Reads the RIFF/WAVE container chunk by chunk; an empty error means success.
std::string ReadWav(const std::string& path, Pcm& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot open";
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return "not a RIFF/WAVE file";
    if (Le(b, 4, 4) != b.size() - 8) return "RIFF size does not match the file";
    bool haveFmt = false, haveData = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string tag(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
        const size_t size = Le(b, at + 4, 4);
        if (at + 8 + size > b.size()) return "chunk " + tag + " runs past the end";
        if (tag == "fmt ") {
            out.format = static_cast<int>(Le(b, at + 8, 2));
            out.channels = static_cast<int>(Le(b, at + 10, 2));
            out.rate = static_cast<int>(Le(b, at + 12, 4));
            out.bits = static_cast<int>(Le(b, at + 22, 2));
            haveFmt = true;
        } else if (tag == "data") {
            for (size_t i = 0; i + 1 < size; i += 2)
                out.samples.push_back(static_cast<int16_t>(Le(b, at + 8 + i, 2)));
            haveData = true;
        }
        at += 8 + size + (size & 1);
    }
    if (!haveFmt || !haveData) return "missing fmt or data chunk";
    return {};
}

double Dbfs(double amplitude) { return 20.0 * std::log10(amplitude / 32768.0); }

struct SoundRule {
    const char* name;
    bool music;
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
};

class GameSoundsTest : public ::testing::TestWithParam<SoundRule> {};

TEST_P(GameSoundsTest, KeepsFormatLengthLevelAndCleanEdges) {
    const SoundRule rule = GetParam();
    Pcm pcm;
    const std::string path = std::string(ZD_SOURCE_DIR) + "/content/Audio/" + rule.name + ".wav";
    const std::string error = ReadWav(path, pcm);
    ASSERT_TRUE(error.empty()) << path << ": " << error;
    EXPECT_EQ(pcm.format, 1);
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.rate, 44100);
    EXPECT_EQ(pcm.bits, 16);
    ASSERT_GT(pcm.samples.size(), 100u);

    const double seconds = static_cast<double>(pcm.samples.size()) / 44100.0;
    if (rule.music) {
        EXPECT_GE(seconds, 8.0);
        EXPECT_LE(seconds, 16.0);
    } else {
        EXPECT_LT(seconds, 0.6);
    }

    double peak = 0, sum = 0, stepSquares = 0;
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<double>(pcm.samples[i])));
        sum += pcm.samples[i];
        if (i > 0) {
            const double d = pcm.samples[i] - pcm.samples[i - 1];
            stepSquares += d * d;
        }
    }
    // Effects peak about -6 dBFS, music lower; nothing is silent.
    EXPECT_LE(Dbfs(peak), rule.music ? -8.0 : -5.5);
    EXPECT_GE(Dbfs(peak), -14.0);
    EXPECT_LT(std::abs(sum / static_cast<double>(pcm.samples.size())), 32768.0 * 0.002) << "DC offset";

    const int first = pcm.samples.front(), last = pcm.samples.back();
    if (rule.music) {
        // The loop seam is a step like any other in the music, not a jump.
        const double typicalStep = std::sqrt(stepSquares / static_cast<double>(pcm.samples.size() - 1));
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
