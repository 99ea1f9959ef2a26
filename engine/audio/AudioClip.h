#pragma once
// A sound asset: 16-bit PCM samples, mono or stereo, at the clip's own rate, from a WAVE file or an
// Ogg Vorbis one decoded at load.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Object.h"

namespace eng {

class AudioClip final : public Object {
public:
    /// A silent clip of `frames` sample frames; fill it with SetData. Channels 1 or 2, frequency in Hz.
    static std::unique_ptr<AudioClip> Create(std::string name, int64_t frames, int channels, int frequency);
    /// Decodes a RIFF/WAVE file held in memory (PCM, 8 or 16 bits, mono or stereo). Null with a
    /// message in `error` when the data is not such a file.
    static std::unique_ptr<AudioClip> FromWav(std::string name, const uint8_t* data, size_t size,
                                              std::string* error = nullptr);
    /// Decodes an Ogg Vorbis file held in memory (mono or stereo) to 16-bit samples. Null with a
    /// message in `error` when the data is not such a file; a stream cut short keeps what decodes.
    static std::unique_ptr<AudioClip> FromOggVorbis(std::string name, const uint8_t* data, size_t size,
                                                    std::string* error = nullptr);
    /// Reads and decodes a sound file from disk: Ogg Vorbis (.ogg) or WAVE (anything else).
    static std::unique_ptr<AudioClip> LoadFile(const std::string& path, std::string* error = nullptr);

    /// Seconds of sound at pitch 1.
    double Length() const { return m_frequency > 0 ? static_cast<double>(m_frames) / m_frequency : 0.0; }
    /// Sample frames per channel.
    int64_t Samples() const { return m_frames; }
    int Channels() const { return m_channels; }
    int Frequency() const { return m_frequency; }
    /// Interleaved samples, Samples() x Channels() of them. Transient: do not store.
    const std::vector<int16_t>& Data() const { return m_data; }
    /// Writes interleaved samples in [-1, 1] from `offsetFrames` on; samples past the end are dropped.
    void SetData(const float* samples, size_t count, int64_t offsetFrames = 0);
    /// The resource path the clip was loaded from ("Audio/Click"), empty for clips made in code.
    const std::string& ResourcePath() const { return m_resourcePath; }
    void SetResourcePath(std::string path) { m_resourcePath = std::move(path); }
    /// At most this many voices play the clip at once (0: the audio system's default cap); a new
    /// one takes the place of the oldest (see AudioSystem).
    int MaxVoices() const { return m_maxVoices; }
    void SetMaxVoices(int voices) { m_maxVoices = voices < 0 ? 0 : voices; }
    /// The clip as a 16-bit PCM WAVE file (for tools that generate sounds).
    std::vector<uint8_t> ToWav() const;

private:
    AudioClip(std::string name, int64_t frames, int channels, int frequency);
    int64_t m_frames = 0;
    int m_channels = 1;
    int m_frequency = 44100;
    std::vector<int16_t> m_data;
    std::string m_resourcePath;
    int m_maxVoices = 0;
};

}  // namespace eng
