#pragma once
// The device side of audio. The engine keeps the playback clock and every voice's state (so
// playback reads the same with any back end and in headless runs); a back end only makes the
// voices audible. Ids are the back end's own; zero means none.
#include <cstdint>

#include "engine/base/Vector3.h"

namespace eng {

class AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    /// True for a back end that plays sound on a device.
    virtual bool IsAudible() const = 0;

    /// Copies a clip's samples to the device; 0 when it cannot.
    virtual uint32_t CreateBuffer(const AudioClip& clip) = 0;
    /// Only for buffers no voice plays any more.
    virtual void DestroyBuffer(uint32_t buffer) = 0;
    /// A voice plays one buffer at a time; 0 when the device has no voice left (the engine then
    /// keeps the voice's time silently).
    virtual uint32_t CreateVoice() = 0;
    virtual void DestroyVoice(uint32_t voice) = 0;

    /// Starts `buffer` from sample frame `frame`.
    virtual void Play(uint32_t voice, uint32_t buffer, double frame, bool loop) = 0;
    virtual void Pause(uint32_t voice) = 0;
    virtual void Resume(uint32_t voice) = 0;
    /// Stops and releases the voice's buffer.
    virtual void Stop(uint32_t voice) = 0;
    virtual void Seek(uint32_t voice, double frame) = 0;
    virtual void SetLoop(uint32_t voice, bool loop) = 0;
    /// Linear gain, 0 silent, 1 as recorded.
    virtual void SetGain(uint32_t voice, float gain) = 0;
    /// Playback rate factor (> 0).
    virtual void SetPitch(uint32_t voice, float pitch) = 0;
    /// Where the sound comes from relative to the listener (left-handed, +z ahead); the zero
    /// vector is "inside the head" (no panning). Distance attenuation is already in the gain.
    virtual void SetRelativePosition(uint32_t voice, Vector3 position) = 0;
    /// Once per frame, after the engine advanced its clock to `outputSamples` (at 44.1 kHz).
    virtual void Update(int64_t outputSamples) { (void)outputSamples; }
};

}  // namespace eng
