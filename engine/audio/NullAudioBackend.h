#pragma once
// The back end of headless runs and tests: no device, no sound. It remembers what it was asked to
// do, so tests can see when a voice reached the device.
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace eng {

class NullAudioBackend final : public AudioBackend {
public:
    struct VoiceState {
        uint32_t buffer = 0;
        bool playing = false;
        bool paused = false;
        bool loop = false;
        float gain = 1.0f;
        float pitch = 1.0f;
        double startFrame = 0.0;
        int64_t startedAtSample = -1;  ///< engine clock of the last Play, -1 before any
        Vector3 position;
    };

    const char* Name() const override { return "null"; }
    bool IsAudible() const override { return false; }
    uint32_t CreateBuffer(const AudioClip& clip) override;
    void DestroyBuffer(uint32_t buffer) override;
    uint32_t CreateVoice() override;
    void DestroyVoice(uint32_t voice) override;
    void Play(uint32_t voice, uint32_t buffer, double frame, bool loop) override;
    void Pause(uint32_t voice) override;
    void Resume(uint32_t voice) override;
    void Stop(uint32_t voice) override;
    void Seek(uint32_t voice, double frame) override;
    void SetLoop(uint32_t voice, bool loop) override;
    void SetGain(uint32_t voice, float gain) override;
    void SetPitch(uint32_t voice, float pitch) override;
    void SetRelativePosition(uint32_t voice, Vector3 position) override;
    void Update(int64_t outputSamples) override { m_clock = outputSamples; }

    /// The voice's state, or null for an unknown id. Transient.
    const VoiceState* Voice(uint32_t voice) const;
    /// Every voice by id. Transient.
    const std::unordered_map<uint32_t, VoiceState>& Voices() const { return m_voices; }
    size_t VoiceCount() const { return m_voices.size(); }
    size_t BufferCount() const { return m_buffers; }
    /// How many voices are playing (not paused) right now.
    size_t PlayingCount() const;

private:
    std::unordered_map<uint32_t, VoiceState> m_voices;
    uint32_t m_nextId = 1;
    size_t m_buffers = 0;
    int64_t m_clock = 0;
};

}  // namespace eng
