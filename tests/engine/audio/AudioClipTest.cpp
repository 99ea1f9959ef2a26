/*
 * Checks how audio clips are decoded, refused and loaded. The first tests build WAVE bytes in
 * memory with a small writer, or take a clip's own ToWav output, and pass them to the decoder; the
 * Ogg test reads a real music file from the content root and cuts it up for its damaged cases. The
 * last test writes clips, a mixer and a prefab into a content folder, then follows them through
 * the audio system and Resources to a playing source. Refusals are checked by a null result plus a
 * piece of the error or log text.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/content/ContentTestTypes.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/object/GameObject.h"
#include "harness/TestEngine.h"

namespace eng {
namespace {

// A WAVE file by hand: fmt fields, then the data bytes.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         std::vector<uint8_t> data, int32_t dataSizeOverride = -1, bool extraChunk = false) {
    std::vector<uint8_t> out;
    // Copies exactly four characters and leaves out the terminating zero, so a shorter name needs
    // its padding space, as in "fmt ".
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    // Low byte first, as WAVE files store numbers: 22050 (0x5622) goes out as 0x22, 0x56.
    auto u16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    tag("RIFF");
    // The RIFF size stays 0, so the cases that decode these bytes also require a reader that does
    // not depend on it.
    u32(0);
    tag("WAVE");
    if (extraChunk) {  // a chunk to skip, of odd size (padded)
        tag("LIST");
        // The size says 3 although four bytes follow: the final 0 is padding that a chunk size
        // leaves out. A reader that skipped only 3 would look for the next tag one byte early.
        u32(3);
        out.insert(out.end(), {1, 2, 3, 0});
    }
    tag("fmt ");
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    // Bytes per second, then bytes per frame: 22050 Hz stereo at 16 bits gives 88200 and 4.
    u32(rate * channels * bits / 8);
    u16(channels * bits / 8);
    u16(bits);
    tag("data");
    // An override of 0 or more makes the header claim a length other than the bytes that follow;
    // the default -1 writes the true size.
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
    // Samples counts frames, not single values: 8 bytes at 4 bytes a frame make 2.
    EXPECT_EQ(clip->Samples(), 2);
    EXPECT_DOUBLE_EQ(clip->Length(), 2.0 / 22050);
    // Left and right alternate, low byte first: FF 7F reads as 32767, 00 80 as -32768 and FE FF as
    // -2.
    EXPECT_EQ(clip->Data(), (std::vector<int16_t>{1, 32767, -32768, -2}));

    // 8-bit mono is unsigned around 128
    auto mono8 = Wav(1, 1, 8000, 8, {128, 255, 0});
    clip = AudioClip::FromWav("mono8", mono8.data(), mono8.size(), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->Samples(), 3);
    // Each byte becomes (value - 128) * 256, so 255 gives 32512 and 0 gives -32768.
    EXPECT_EQ(clip->Data(), (std::vector<int16_t>{0, 127 * 256, -128 * 256}));

    // a clip written by the engine reads back the same
    auto made = AudioClip::Create("tone", 44100, 1, 44100);
    std::vector<float> samples(44100);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(static_cast<float>(i) * 0.05f);
    made->SetData(samples.data(), samples.size());
    auto bytes = made->ToWav();
    auto back = AudioClip::FromWav("tone", bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(back) << error;
    // Compared with the clip's stored 16-bit data, not with the float input, so rounding in
    // SetData cannot fail the round trip.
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
    // With no samples, the last 8 bytes are the "data" tag and its 4-byte size, so the file now
    // ends after the format fields.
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
        // Looks for a fragment of the message, so the wording around it may change but the reason
        // must still be given.
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }

    // a data chunk cut short keeps the whole frames that are there, with a warning
    LogCapture log;
    // The header promises 100 bytes but 5 follow. At 2 bytes a frame that leaves 2 whole frames,
    // and the odd byte 3 is dropped.
    auto cut = Wav(1, 1, 44100, 16, {1, 0, 2, 0, 3}, 100);
    auto clip = AudioClip::FromWav("cut", cut.data(), cut.size());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Samples(), 2);
    EXPECT_TRUE(log.Contains("cut short"));
}

// The game's sounds are Ogg Vorbis: a whole file decodes to its full length, damaged or foreign data
// is refused with a reason, and a file cut short keeps what decodes and says so.
TEST(AudioClip, DecodesOggVorbisAndRefusesWhatIsNot) {
    std::ifstream in(Resources::ContentRoot() + "/Audio/MusicMenu.ogg", std::ios::binary);
    std::vector<uint8_t> ogg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unopened file leaves the vector empty; stopping here keeps the slice of 200 bytes below
    // within bounds.
    ASSERT_GT(ogg.size(), 10000u);
    std::string error;
    auto whole = AudioClip::FromOggVorbis("MusicMenu", ogg.data(), ogg.size(), &error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->Channels(), 1);
    EXPECT_EQ(whole->Frequency(), 44100);
    EXPECT_NEAR(whole->Length(), 10.0, 0.01);

    // Starts with the Ogg page signature, so it must get past the "not an Ogg file" check and fail
    // on what comes after.
    std::vector<uint8_t> garbage = {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<uint8_t> headersOnly(ogg.begin(), ogg.begin() + 200);
    const struct {
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {{{}, "not an Ogg file"},
                 {Wav(1, 1, 44100, 16, {0, 0}), "not an Ogg file"},
                 {garbage, "not an Ogg Vorbis stream"},
                 {headersOnly, "Ogg"}};
    for (const auto& c : cases) {
        // Cleared so that a message from the case before cannot satisfy this one; the last case
        // looks just for "Ogg", which the earlier reasons contain too.
        error.clear();
        EXPECT_FALSE(AudioClip::FromOggVorbis("bad", c.bytes.data(), c.bytes.size(), &error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }

    std::vector<uint8_t> half(ogg.begin(), ogg.begin() + static_cast<ptrdiff_t>(ogg.size() / 2));
    auto cut = AudioClip::FromOggVorbis("cut", half.data(), half.size(), &error);
    ASSERT_TRUE(cut) << error;
    // Half the bytes need not hold half the samples in a compressed stream, so the bounds are
    // loose: over a quarter, under the whole.
    EXPECT_GT(cut->Samples(), whole->Samples() / 4);
    EXPECT_LT(cut->Samples(), whole->Samples());
}

TEST(AudioClip, ContentLoadsClipsMixersAndSources) {
    zdtest::TestEngine engine(0.02f);
    zdtest::ContentFolder folder;
    auto tone = AudioClip::Create("tone", 4410, 1, 44100);
    auto bytes = tone->ToWav();
    folder.Write("Audio/Click.wav", std::string(bytes.begin(), bytes.end()));
    // Has the RIFF and WAVE marks, then four stray bytes, too few for a chunk header, so the fault
    // reported is the missing format chunk.
    folder.Write("Audio/Broken.wav", "RIFF....WAVEnope");
    folder.Write("Audio/GameMixer.json", R"({"type": "AudioMixer", "fields": {
        "m_groups": [{"m_name": "Master"}, {"m_name": "Music", "m_parent": "Master"},
                     {"m_name": "SFX", "m_parent": "Master", "m_volumeDb": -6.0206}],
        "m_snapshots": [{"m_name": "All"}, {"m_name": "None", "m_volumes": [{"m_group": "Master", "m_volumeDb": -80}]}],
        "m_startSnapshot": "All"}})");
    folder.Write("Prefabs/Speaker.json", R"({"objects": [{"id": "speaker", "name": "Speaker", "components": [
        {"type": "AudioSource", "id": "src", "fields": {"m_clipPath": "Audio/Click", "m_mixer": "Audio/GameMixer",
         "m_outputGroup": "SFX", "m_volume": 0.5, "m_loop": true}}]}]})");

    // Valid only while the test engine above is alive.
    AudioSystem* audio = AudioSystem::Current();
    AudioClip* clip = audio->LoadClip("Audio/Click");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Samples(), 4410);
    EXPECT_DOUBLE_EQ(clip->Length(), 0.1);
    EXPECT_EQ(clip->ResourcePath(), "Audio/Click");
    EXPECT_EQ(audio->LoadClip("Audio/Click"), clip) << "loaded once";
    {
        LogCapture log;
        EXPECT_EQ(audio->LoadClip("Audio/Broken"), nullptr);
        EXPECT_TRUE(log.Contains("Broken.wav") && log.Contains("no format chunk"))
            << "the file and the fault are named";
        EXPECT_EQ(audio->LoadClip("Audio/Missing"), nullptr);
        EXPECT_EQ(audio->LoadClip("../outside"), nullptr);
        EXPECT_TRUE(log.Contains("not a resource path"));
    }

    auto* mixer = Resources::Load<AudioMixer>("Audio/GameMixer");
    ASSERT_NE(mixer, nullptr);
    ASSERT_TRUE(mixer->Validate());
    // Groups are numbered in the order of m_groups: Master 0, Music 1, SFX 2.
    EXPECT_EQ(mixer->GroupName(2), "SFX");
    EXPECT_EQ(mixer->SnapshotName(mixer->CurrentSnapshot()), "All");

    // a speaker from a template: clip and group by name, playing on awake
    GameObject* speaker = Instantiate(Resources::Load<GameObject>("Prefabs/Speaker"));
    ASSERT_NE(speaker, nullptr);
    auto* src = speaker->GetComponent<AudioSource>();
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->Clip(), clip);
    // Nothing here calls Play; instantiating the prefab is what starts the source.
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_TRUE(src->Loop());
    EXPECT_EQ(src->OutputAudioMixerGroup(), mixer->FindGroup("SFX"));
    // Source volume 0.5 times the SFX group's -6.0206 dB, which is half the amplitude: 0.25.
    EXPECT_NEAR(src->BaseGain(), 0.25f, 1e-4f);
    // A transition of zero seconds applies at once, without an engine step. SFX is silenced
    // through its parent Master, and the gain must be exactly 0, though -80 dB taken literally
    // would be a factor of 0.0001.
    mixer->FindSnapshot("None").TransitionTo(0.0f);
    EXPECT_EQ(src->BaseGain(), 0.0f);
}

}  // namespace
}  // namespace eng
