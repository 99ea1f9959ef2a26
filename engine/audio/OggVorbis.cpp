// Ogg Vorbis clips, decoded whole at load by stb_vorbis (Debian's libstb on the desktop; compiled
// into the browser build's header-only library).
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace eng {

namespace {
constexpr int MAX_FREQUENCY = 384000;
// A decoded clip is held as 16-bit samples: beyond this a file is not a sound effect or a loop.
constexpr int64_t MAX_SAMPLES = int64_t(1) << 28;

// The result is always null, so a caller can report and bail out in one return statement; `error`
// may be null, and then the reason is dropped.
std::unique_ptr<AudioClip> Fail(std::string* error, const std::string& name, const std::string& why) {
    if (error) *error = "'" + name + "': " + why;
    return nullptr;
}
}  // namespace

// Checks the container, the channel count and the rate before decoding anything, then gathers
// interleaved samples until the decoder yields no more. From the successful open onward, every
// return must close the decoder first.
std::unique_ptr<AudioClip> AudioClip::FromOggVorbis(std::string name, const uint8_t* data, size_t size,
                                                    std::string* error) {
    if (!data || size < 4 || std::string_view(reinterpret_cast<const char*>(data), 4) != "OggS")
        return Fail(error, name, "not an Ogg file");
    // The decoder takes the length as an int, so a larger size has to be turned away before the
    // cast below.
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) return Fail(error, name, "file too large");
    int why = 0;
    stb_vorbis* v = stb_vorbis_open_memory(data, static_cast<int>(size), &why, nullptr);
    if (!v) return Fail(error, name, "not an Ogg Vorbis stream, or a damaged one (decoder error " + std::to_string(why) + ")");
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    const int channels = info.channels;
    const int frequency = static_cast<int>(info.sample_rate);
    if (channels != 1 && channels != 2) {
        stb_vorbis_close(v);
        return Fail(error, name, std::to_string(channels) + " channels (only mono or stereo)");
    }
    if (frequency <= 0 || frequency > MAX_FREQUENCY) {
        stb_vorbis_close(v);
        return Fail(error, name, "sample rate of " + std::to_string(frequency) + " Hz");
    }
    // Decoded in pieces: the length the stream states is only a hint (a cut-off file has less).
    std::vector<int16_t> samples;
    const unsigned stated = stb_vorbis_stream_length_in_samples(v);
    // The stated length only sizes the reservation; when it is 0 or implausibly large, the vector
    // simply grows as pieces arrive.
    if (stated > 0 && stated < MAX_SAMPLES) samples.reserve(static_cast<size_t>(stated) * channels);
    std::vector<short> buffer(4096 * static_cast<size_t>(channels));
    for (;;) {
        // The last argument counts shorts, but the result counts frames per channel: a stereo
        // buffer holds 8192 shorts, and a return of 4096 means all of them were filled.
        const int frames = stb_vorbis_get_samples_short_interleaved(v, channels, buffer.data(), static_cast<int>(buffer.size()));
        if (frames <= 0) break;
        samples.insert(samples.end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(frames) * channels);
        // The cap counts samples over all channels, so a stereo clip reaches it at half the frames
        // of a mono one.
        if (static_cast<int64_t>(samples.size()) > MAX_SAMPLES) {
            stb_vorbis_close(v);
            return Fail(error, name, "longer than a clip may be");
        }
    }
    // Must be read before the close, which frees the decoder.
    const int endError = stb_vorbis_get_error(v);
    stb_vorbis_close(v);
    if (samples.empty()) return Fail(error, name, "no sound in the stream");
    const int64_t frames = static_cast<int64_t>(samples.size()) / channels;
    // A shortened stream still gives a clip from what was decoded; only one with no samples at all
    // fails.
    if (stated > 0 && static_cast<int64_t>(stated) > frames)
        Log::Warning("audio clip '" + name + "': the Ogg stream is cut short; " + std::to_string(frames) + " of " +
                     std::to_string(stated) + " sample frames are used");
    else if (endError != 0 && endError != VORBIS_need_more_data)
        Log::Warning("audio clip '" + name + "': the decoder stopped with error " + std::to_string(endError));
    // `name` is moved from here, so the warnings that print it have to come first.
    auto clip = std::unique_ptr<AudioClip>(new AudioClip(std::move(name), frames, channels, frequency));
    clip->m_data = std::move(samples);
    return clip;
}

}  // namespace eng
