#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/runtime/Application.h"
#include "harness/TestEngine.h"

namespace eng {
namespace {

// A WAVE file by hand: fmt fields, then the data bytes.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         std::vector<uint8_t> data, int32_t dataSizeOverride = -1, bool extraChunk = false) {
    std::vector<uint8_t> out;
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    auto u16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    tag("RIFF");
    u32(0);
    tag("WAVE");
    if (extraChunk) {  // a chunk to skip, of odd size (padded)
        tag("LIST");
        u32(3);
        out.insert(out.end(), {1, 2, 3, 0});
    }
    tag("fmt ");
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    u32(rate * channels * bits / 8);
    u16(channels * bits / 8);
    u16(bits);
    tag("data");
    u32(dataSizeOverride >= 0 ? static_cast<uint32_t>(dataSizeOverride) : static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST(AudioClip, DecodesPcmWave) {
    // 16-bit stereo: two frames
    auto stereo = Wav(1, 2, 22050, 16, {0x01, 0x00, 0xFF, 0x7F, 0x00, 0x80, 0xFE, 0xFF}, -1, true);
    std::string error;
    auto clip = AudioClip::FromWav("stereo", stereo.data(), stereo.size(), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_EQ(clip->Samples(), 2);
    EXPECT_DOUBLE_EQ(clip->Length(), 2.0 / 22050);
    EXPECT_EQ(clip->Data(), (std::vector<int16_t>{1, 32767, -32768, -2}));

    // 8-bit mono is unsigned around 128
    auto mono8 = Wav(1, 1, 8000, 8, {128, 255, 0});
    clip = AudioClip::FromWav("mono8", mono8.data(), mono8.size(), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->Samples(), 3);
    EXPECT_EQ(clip->Data(), (std::vector<int16_t>{0, 127 * 256, -128 * 256}));

    // a clip written by the engine reads back the same
    auto made = AudioClip::Create("tone", 44100, 1, 44100);
    std::vector<float> samples(44100);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(static_cast<float>(i) * 0.05f);
    made->SetData(samples.data(), samples.size());
    auto bytes = made->ToWav();
    auto back = AudioClip::FromWav("tone", bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Data(), made->Data());
    EXPECT_DOUBLE_EQ(back->Length(), 1.0);
}

TEST(AudioClip, RejectsWhatItCannotPlay) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* why;
    };
    std::vector<uint8_t> notRiff = {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    auto noData = Wav(1, 1, 44100, 16, {});
    noData.resize(noData.size() - 8);  // drop the data chunk header
    const Case cases[] = {
        {notRiff, "not a RIFF/WAVE"},
        {Wav(3, 1, 44100, 32, {0, 0, 0, 0}), "only PCM"},
        {Wav(1, 1, 44100, 24, {0, 0, 0}), "24 bits"},
        {Wav(1, 3, 44100, 16, {0, 0, 0, 0, 0, 0}), "3 channels"},
        {Wav(1, 1, 0, 16, {0, 0}), "sample rate"},
        {noData, "no data chunk"},
        {{}, "not a RIFF/WAVE"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav("bad", c.bytes.data(), c.bytes.size(), &error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }

    // a data chunk cut short keeps the whole frames that are there, with a warning
    LogCapture log;
    auto cut = Wav(1, 1, 44100, 16, {1, 0, 2, 0, 3}, 100);
    auto clip = AudioClip::FromWav("cut", cut.data(), cut.size());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Samples(), 2);
    EXPECT_TRUE(log.Contains("cut short"));
}

TEST(AudioClip, LoadsByResourcePathFromTheContentFolder) {
    zdtest::TestEngine engine;
    const std::string previous = Application::DataPath();
    auto dir = std::filesystem::temp_directory_path() / ("zd_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Audio");
    auto tone = AudioClip::Create("tone", 441, 1, 44100);
    auto bytes = tone->ToWav();
    std::ofstream(dir / "Audio" / "Click.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Application::SetDataPath(dir.string());

    AudioSystem* audio = AudioSystem::Current();
    AudioClip* clip = audio->LoadClip("Audio/Click");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Samples(), 441);
    EXPECT_EQ(clip->ResourcePath(), "Audio/Click");
    EXPECT_EQ(audio->LoadClip("Audio/Click"), clip) << "loaded once";

    {
        LogCapture log;
        EXPECT_EQ(audio->LoadClip("Audio/Missing"), nullptr);
        EXPECT_EQ(audio->LoadClip("Audio/Missing"), nullptr);
        EXPECT_EQ(log.Count(LogType::Error), 1) << "one error per path";
        for (const char* outside : {"../secret", "/etc/passwd", "Audio/../../x"})
            EXPECT_EQ(audio->LoadClip(outside), nullptr);
        EXPECT_TRUE(log.Contains("not a resource path"));
    }
    // a source loads its clip path on first use
    auto* src = GameObject::Create("s")->AddComponent<AudioSource>();
    src->SetClipPath("Audio/Click");
    EXPECT_EQ(src->Clip(), clip);
    src->Play();
    EXPECT_TRUE(src->IsPlaying());

    Application::SetDataPath(previous);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace eng
