/*
 * Builds 16-bit clips from floats or from sound file bytes, and writes them back out as WAVE.
 * Resource loads enter through the registered loader, which calls LoadFile; that reads the whole
 * file and picks a decoder by extension. FromWav first walks the chunks and only collects what it
 * finds, then checks the format, and allocates the clip last, so a rejected file never yields a
 * partial one. Failures travel as a null pointer plus an optional message.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/content/Resources.h"

namespace eng {

namespace {

constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
constexpr int MAX_FREQUENCY = 384000;

// Builds the value byte by byte, lowest first, so neither alignment nor the host's byte order
// matters: bytes 44 AC (hex) give 0xAC44, which is 44100.
uint16_t Read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Write16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Write32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void WriteTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// Returns null so that a decoder can report and leave in one statement; callers that want no
// message pass a null `error`.
std::unique_ptr<AudioClip> Fail(std::string* error, const std::string& name, const std::string& why) {
    if (error) *error = "'" + name + "': " + why;
    return nullptr;
}

// content/<path>.ogg (the game's sounds) and content/<path>.wav load as an AudioClip through Resources
const bool s_wavLoader = [] {
    // Runs during static initialisation; the constant exists only to trigger the registration. The
    // resource path is set here, so a clip obtained straight from LoadFile keeps an empty one.
    Resources::RegisterLoader(typeid(AudioClip), {".ogg", ".wav"},
                              [](const std::string& file, const std::string& path, ContentReport& report) {
                                  std::string error;
                                  std::unique_ptr<AudioClip> clip = AudioClip::LoadFile(file, &error);
                                  if (!clip) {
                                      report.Add(file, "", error);
                                      return std::unique_ptr<Object>();
                                  }
                                  clip->SetResourcePath(path);
                                  return std::unique_ptr<Object>(std::move(clip));
                              });
    return true;
}();

}  // namespace

AudioClip::AudioClip(std::string name, int64_t frames, int channels, int frequency)
    : Object(std::move(name)), m_frames(frames), m_channels(channels), m_frequency(frequency) {
    // Zeroes are silence. The buffer holds exactly frames x channels samples, and SetData relies
    // on its size as the write limit.
    m_data.assign(static_cast<size_t>(frames) * static_cast<size_t>(channels), 0);
}

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, int64_t frames, int channels, int frequency) {
    // Checked before construction, because a negative count cast to size_t would become a huge
    // allocation. Zero frames is allowed and gives an empty clip.
    if (frames < 0 || (channels != 1 && channels != 2) || frequency <= 0 || frequency > MAX_FREQUENCY) {
        Log::Error("AudioClip::Create('" + name +
                   "'): needs frames >= 0, 1 or 2 channels and a frequency in (0, " +
                   std::to_string(MAX_FREQUENCY) + "] Hz");
        return nullptr;
    }
    return std::unique_ptr<AudioClip>(new AudioClip(std::move(name), frames, channels, frequency));
}

// The offset counts frames but `count` counts single samples. For a stereo clip of 100 frames,
// offset 90 and count 50 give start 180 of 200, so 20 samples are written and 30 dropped.
void AudioClip::SetData(const float* samples, size_t count, int64_t offsetFrames) {
    if (!samples || offsetFrames < 0) return;
    size_t start = static_cast<size_t>(offsetFrames) * static_cast<size_t>(m_channels);
    if (start >= m_data.size()) return;
    size_t n = std::min(count, m_data.size() - start);
    for (size_t i = 0; i < n; ++i) {
        // Clamping first keeps the scaled value within int16_t: 1 becomes 32767 and -1 becomes
        // -32767.
        float s = std::clamp(samples[i], -1.0f, 1.0f);
        m_data[start + i] = static_cast<int16_t>(std::lrint(s * 32767.0f));
    }
}

std::unique_ptr<AudioClip> AudioClip::FromWav(std::string name, const uint8_t* data, size_t size,
                                              std::string* error) {
    if (!data || size < 12 || std::string_view(reinterpret_cast<const char*>(data), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<const char*>(data + 8), 4) != "WAVE") {
        return Fail(error, name, "not a RIFF/WAVE file");
    }
    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t frequency = 0;
    const uint8_t* pcm = nullptr;
    size_t pcmBytes = 0;
    bool truncated = false;

    size_t pos = 12;
    // Chunks may come in any order and unknown tags are skipped. Fewer than 8 bytes left cannot
    // hold a chunk header, so they end the walk.
    while (pos + 8 <= size) {
        std::string_view tag(reinterpret_cast<const char*>(data + pos), 4);
        size_t chunk = Read32(data + pos + 4);
        size_t body = pos + 8;
        size_t available = size - body;
        if (tag == "fmt ") {
            // The fields read below reach byte 15 of the body, hence the minimum of 16.
            if (chunk < 16 || chunk > available) {
                return Fail(error, name, "format chunk is too short");
            }
            format = Read16(data + body);
            channels = Read16(data + body + 2);
            frequency = Read32(data + body + 4);
            blockAlign = Read16(data + body + 12);
            bits = Read16(data + body + 14);
            // The extensible form keeps the actual encoding in the first two bytes of its
            // sub-format field, at offset 24.
            if (format == WAVE_FORMAT_EXTENSIBLE && chunk >= 40) format = Read16(data + body + 24);
            haveFormat = true;
        } else if (tag == "data") {
            pcm = data + body;
            pcmBytes = chunk;
            if (chunk > available) {
                // a writer that died before fixing up the size: keep the samples that are there
                pcmBytes = available;
                truncated = true;
            }
        }
        // A chunk running past the end must be the last; what was collected so far goes on to the
        // checks below.
        if (chunk > available) break;
        pos = body + chunk + (chunk & 1);  // chunks are padded to even sizes
    }

    if (!haveFormat) return Fail(error, name, "no format chunk");
    if (format != WAVE_FORMAT_PCM)
        return Fail(error, name, "unsupported encoding " + std::to_string(format) + " (only PCM)");
    if (bits != 8 && bits != 16)
        return Fail(error, name,
                    "unsupported sample size of " + std::to_string(bits) + " bits (only 8 or 16)");
    if (channels != 1 && channels != 2)
        return Fail(error, name, std::to_string(channels) + " channels (only mono or stereo)");
    if (frequency == 0 || frequency > MAX_FREQUENCY)
        return Fail(error, name, "sample rate of " + std::to_string(frequency) + " Hz");
    const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
    // With the checks above, frameBytes is 1, 2 or 4, so the division below never sees zero.
    if (blockAlign != frameBytes)
        return Fail(error, name, "block size " + std::to_string(blockAlign) + " does not match the format");
    if (!pcm) return Fail(error, name, "no data chunk");

    // Integer division drops an incomplete last frame: 10 bytes of 16-bit stereo give 2 frames.
    int64_t frames = static_cast<int64_t>(pcmBytes / frameBytes);
    // Must come before the clip is made, which moves `name` away.
    if (truncated)
        Log::Warning("audio clip '" + name + "': the data chunk is cut short; " + std::to_string(frames) +
                     " sample frames are used");
    auto clip = std::unique_ptr<AudioClip>(
        new AudioClip(std::move(name), frames, channels, static_cast<int>(frequency)));
    const size_t count = static_cast<size_t>(frames) * channels;
    // 16-bit samples keep their bit pattern, read as signed. 8-bit ones are widened: 0 becomes
    // -32768, 128 becomes 0 and 255 becomes 32512.
    if (bits == 16) {
        for (size_t i = 0; i < count; ++i) clip->m_data[i] = static_cast<int16_t>(Read16(pcm + 2 * i));
    } else {
        // 8-bit WAVE samples are unsigned around 128
        for (size_t i = 0; i < count; ++i)
            clip->m_data[i] = static_cast<int16_t>((static_cast<int>(pcm[i]) - 128) * 256);
    }
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::LoadFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open '" + path + "'";
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string name = path;
    // The clip is named after the file without folder and last extension: "sfx/step.01.wav" gives
    // "step.01". A leading dot is not taken for an extension.
    if (size_t slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
    if (size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    std::string why;
    const bool ogg = path.size() >= 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    auto clip = ogg ? FromOggVorbis(name, bytes.data(), bytes.size(), &why) : FromWav(name, bytes.data(), bytes.size(), &why);
    if (!clip && error) *error = path + ": " + why;
    return clip;
}

// The header takes 44 bytes, and the RIFF size leaves out its own tag and size field. For 100
// stereo frames the data is 400 bytes, the RIFF size 436 and the file 444. Two-byte samples keep
// the data even, so no padding is needed.
std::vector<uint8_t> AudioClip::ToWav() const {
    const uint32_t dataBytes = static_cast<uint32_t>(m_data.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    WriteTag(out, "RIFF");
    Write32(out, 36 + dataBytes);
    WriteTag(out, "WAVE");
    WriteTag(out, "fmt ");
    Write32(out, 16);
    Write16(out, WAVE_FORMAT_PCM);
    Write16(out, static_cast<uint16_t>(m_channels));
    Write32(out, static_cast<uint32_t>(m_frequency));
    Write32(out, static_cast<uint32_t>(m_frequency * m_channels * 2));
    // Bytes per frame; FromWav rejects a file where this disagrees with channels and bits.
    Write16(out, static_cast<uint16_t>(m_channels * 2));
    Write16(out, 16);
    WriteTag(out, "data");
    Write32(out, dataBytes);
    for (int16_t s : m_data) Write16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace eng
