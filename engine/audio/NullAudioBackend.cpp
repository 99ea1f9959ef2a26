/*
 * Records the last commands given to each voice in a map and makes no sound. Voices and buffers
 * draw ids from one counter that starts at 1, leaving 0 for "none". Calls with an unknown voice id
 * do nothing. The play position is not advanced; only the start frame and the clock at Play are
 * kept.
 */
#include "engine/audio/NullAudioBackend.h"

namespace eng {

uint32_t NullAudioBackend::CreateBuffer(const AudioClip&) {
    ++m_buffers;
    return m_nextId++;
}

void NullAudioBackend::DestroyBuffer(uint32_t buffer) {
    if (buffer != 0 && m_buffers > 0) --m_buffers;
}

uint32_t NullAudioBackend::CreateVoice() {
    uint32_t id = m_nextId++;
    m_voices[id] = VoiceState{};
    return id;
}

void NullAudioBackend::DestroyVoice(uint32_t voice) {
    m_voices.erase(voice);
}

void NullAudioBackend::Play(uint32_t voice, uint32_t buffer, double frame, bool loop) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    VoiceState& v = it->second;
    // Gain, pitch and position are left as they are, since AudioSystem sends them before Play.
    v.buffer = buffer;
    v.playing = true;
    v.paused = false;
    v.loop = loop;
    v.startFrame = frame;
    // This is the clock of the last Update, so all voices started in one frame get the same stamp.
    v.startedAtSample = m_clock;
}

void NullAudioBackend::Pause(uint32_t voice) {
    if (auto it = m_voices.find(voice); it != m_voices.end() && it->second.playing) it->second.paused = true;
}

void NullAudioBackend::Resume(uint32_t voice) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.paused = false;
}

void NullAudioBackend::Stop(uint32_t voice) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) {
        // The start frame and stamp survive, so they can still be read after the voice has ended.
        it->second.playing = false;
        it->second.paused = false;
        it->second.buffer = 0;
    }
}

void NullAudioBackend::Seek(uint32_t voice, double frame) {
    // Replaces the start frame but not the stamp, which still tells when Play was called.
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.startFrame = frame;
}

void NullAudioBackend::SetLoop(uint32_t voice, bool loop) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.loop = loop;
}

void NullAudioBackend::SetGain(uint32_t voice, float gain) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.gain = gain;
}

void NullAudioBackend::SetPitch(uint32_t voice, float pitch) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.pitch = pitch;
}

void NullAudioBackend::SetRelativePosition(uint32_t voice, Vector3 position) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.position = position;
}

// The pointer holds until that voice is destroyed; adding other voices does not move it.
const NullAudioBackend::VoiceState* NullAudioBackend::Voice(uint32_t voice) const {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

size_t NullAudioBackend::PlayingCount() const {
    size_t n = 0;
    for (const auto& [id, v] : m_voices)
        if (v.playing && !v.paused) ++n;
    return n;
}

}  // namespace eng
