/*
 * Plays voices through OpenAL, with one source per voice. The factory at the end opens the default
 * device and makes a context current before it builds the class, because al calls act on the
 * current context. Ids handed out are OpenAL's own names, and two sets record which are still
 * owned, so a call for voice 0 or an unknown voice stops before the library. Distance fading is
 * off: gain and listener-relative position come ready from the caller.
 */
#include "engine/audio/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>
#include <unordered_set>

#include "engine/audio/AudioClip.h"
#include "engine/base/LeakCheck.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

// Takes over the open device and context and closes them in its destructor, so no other code may
// destroy either.
class OpenALAudioBackend final : public AudioBackend {
public:
    OpenALAudioBackend(ALCdevice* device, ALCcontext* context) : m_device(device), m_context(context) {}
    ~OpenALAudioBackend() override {
        // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to
        // one. The context is then released, destroyed, and the device closed last.
        for (ALuint s : m_sources) {
            alSourceStop(s);
            alSourcei(s, AL_BUFFER, 0);
            alDeleteSources(1, &s);
        }
        for (ALuint b : m_buffers) alDeleteBuffers(1, &b);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }

    const char* Name() const override { return "openal"; }
    bool IsAudible() const override { return true; }

    uint32_t CreateBuffer(const AudioClip& clip) override {
        // Reading the error also clears it, so the check below sees only what alGenBuffers caused.
        alGetError();
        ALuint b = 0;
        alGenBuffers(1, &b);
        if (alGetError() != AL_NO_ERROR || b == 0) return 0;
        const auto& data = clip.Data();
        // Any channel count other than 2 is taken as mono. OpenAL does not place stereo buffers in
        // space, so those clips keep their own left and right and follow only the gain.
        ALenum format = clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(b, format, data.data(), static_cast<ALsizei>(data.size() * sizeof(int16_t)),
                     clip.Frequency());
        if (ALenum e = alGetError(); e != AL_NO_ERROR) {
            Log::Warning("OpenAL could not take the samples of '" + clip.Name() + "' (error " +
                         std::to_string(e) + ")");
            // The name exists although the upload failed, so it is deleted before 0 tells the
            // caller there is no buffer.
            alDeleteBuffers(1, &b);
            return 0;
        }
        m_buffers.insert(b);
        return b;
    }

    void DestroyBuffer(uint32_t buffer) override {
        // Erasing first makes 0, an unknown id or a second call end here.
        if (m_buffers.erase(buffer) == 0) return;
        ALuint b = buffer;
        alDeleteBuffers(1, &b);
    }

    uint32_t CreateVoice() override {
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        // OpenAL implementations limit the number of sources; on 0 AudioSystem runs the voice
        // without sound.
        if (alGetError() != AL_NO_ERROR || s == 0) return 0;
        // the engine attenuates by distance itself and places sources relative to the listener
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
        alSource3f(s, AL_POSITION, 0, 0, 0);
        m_sources.insert(s);
        return s;
    }

    void DestroyVoice(uint32_t voice) override {
        if (m_sources.erase(voice) == 0) return;
        ALuint s = voice;
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        alDeleteSources(1, &s);
    }

    void Play(uint32_t voice, uint32_t buffer, double frame, bool loop) override {
        if (!Known(voice)) return;
        // OpenAL accepts a new buffer only on a source that is not playing or paused.
        alSourceStop(voice);
        alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        if (buffer == 0) return;
        alSourcePlay(voice);
        if (frame > 0.0) alSourcef(voice, AL_SAMPLE_OFFSET, static_cast<ALfloat>(frame));
    }
    void Pause(uint32_t voice) override {
        if (Known(voice)) alSourcePause(voice);
    }
    void Resume(uint32_t voice) override {
        if (!Known(voice)) return;
        ALint state = 0;
        alGetSourcei(voice, AL_SOURCE_STATE, &state);
        // alSourcePlay continues only a paused source; it would restart a playing one from the
        // beginning and replay one that has ended.
        if (state == AL_PAUSED) alSourcePlay(voice);
    }
    void Stop(uint32_t voice) override {
        if (!Known(voice)) return;
        alSourceStop(voice);
        alSourcei(voice, AL_BUFFER, 0);
    }
    void Seek(uint32_t voice, double frame) override {
        if (Known(voice)) alSourcef(voice, AL_SAMPLE_OFFSET, static_cast<ALfloat>(frame));
    }
    void SetLoop(uint32_t voice, bool loop) override {
        if (Known(voice)) alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    void SetGain(uint32_t voice, float gain) override {
        if (Known(voice)) alSourcef(voice, AL_GAIN, gain);
    }
    void SetPitch(uint32_t voice, float pitch) override {
        if (Known(voice)) alSourcef(voice, AL_PITCH, pitch);
    }
    void SetRelativePosition(uint32_t voice, Vector3 p) override {
        // OpenAL's listener looks down -z; the engine's +z is ahead
        if (Known(voice)) alSource3f(voice, AL_POSITION, p.x, p.y, -p.z);
    }

private:
    bool Known(uint32_t voice) const { return voice != 0 && m_sources.count(voice) != 0; }

    ALCdevice* m_device;
    ALCcontext* m_context;
    std::unordered_set<ALuint> m_sources;
    std::unordered_set<ALuint> m_buffers;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateOpenALAudioBackend(std::string* error) {
    // A machine without sound is not an error of the game: the engine says so once, in its own log.
    // (ALSOFT_LOGLEVEL, when set, still wins.)
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    LeakCheck::DriverLoaded();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        if (error) *error = "no audio output device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // Each failure undoes what was opened before it, context first and then device, so returning
    // null leaves nothing open.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        if (error) *error = "the audio device refused a context";
        return nullptr;
    }
    // Needs the current context, so it follows alcMakeContextCurrent. With the zero rolloff set in
    // CreateVoice it keeps OpenAL from fading what SyncVoice has already attenuated.
    alDistanceModel(AL_NONE);
    return std::make_unique<OpenALAudioBackend>(device, context);
}

}  // namespace eng
