#pragma once
// The audio system: keeps the playback clock (output samples at 44.1 kHz of unscaled frame time)
// and every voice's state, and drives a back end that makes them audible. Without a device (and
// always in headless runs) the null back end takes its place and time keeps running the same.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioVoiceId.h"
#include "engine/base/Vector3.h"
#include "engine/object/Ref.h"
#include "engine/runtime/EngineSystem.h"

namespace eng {

class AudioBackend;
class AudioClip;
class AudioListener;
class AudioMixer;
class AudioSource;

class AudioSystem final : public EngineSystem {
public:
    /// With `useDevice` the default output device is tried, falling back to the null back end
    /// with one warning; without, the null back end is used and no device is touched.
    explicit AudioSystem(bool useDevice);
    /// Runs on the given back end (tests, other platforms).
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    /// The running engine's audio system, or null. Transient.
    static AudioSystem* Current();
    const char* SystemName() const override { return "audio"; }

    AudioBackend& Backend() const { return *m_backend; }
    /// Output samples at 44.1 kHz since the engine started, as of this frame.
    int64_t Clock() const { return m_clock; }
    /// The clip at a resource path ("Audio/Click" reads Audio/Click.ogg or .wav in the content folder),
    /// through Resources (which owns and caches it). Null, reported once, when there is none.
    AudioClip* LoadClip(const std::string& resourcePath);
    /// Makes a mixer's groups findable by name for sources that name their group in content.
    void AddMixer(const AudioMixer* mixer);
    AudioMixerGroup FindGroup(const std::string& name) const;
    /// Voices alive: waiting for their delay, playing or paused (one-shots included).
    size_t VoiceCount() const;
    /// Voices alive at most at once (default 32, what phones mix without trouble). A voice started
    /// past it takes the place of the least important one (highest AudioSource priority value; of
    /// equals, the oldest), or is not started when every live voice is more important.
    void SetMaxVoices(int voices);
    int MaxVoices() const { return m_maxVoices; }
    /// Voices of one clip at most at once when the clip sets no cap of its own (default 8; 0: no
    /// cap): the oldest of that clip makes way.
    void SetVoicesPerClip(int voices);
    int VoicesPerClip() const { return m_voicesPerClip; }
    /// Voices stopped early or not started because of the two limits, since start.
    int64_t StolenVoices() const { return m_stolen; }
    /// The listener that hears now, or null. Transient.
    AudioListener* ActiveListener() const;

    void BeforeUpdate() override;
    void AfterLateUpdate() override;
    void Shutdown() override;

    // -- used by AudioSource and AudioListener
    AudioVoiceId StartVoice(AudioSource* owner, AudioClip* clip, int64_t delaySamples, bool loop,
                            float volumeScale, float pitchScale = 1.0f);
    void StopVoice(AudioVoiceId id);
    void PauseVoice(AudioVoiceId id, bool paused);
    bool IsVoiceAlive(AudioVoiceId id) const;
    bool IsVoicePaused(AudioVoiceId id) const;
    /// Sample frames into the clip (where it will start while waiting for the delay).
    double VoiceFrame(AudioVoiceId id) const;
    /// The voice's clip frequency in Hz; 0 for a dead voice.
    int VoiceFrequency(AudioVoiceId id) const;
    void SeekVoice(AudioVoiceId id, double frame);
    void SetVoiceLoop(AudioVoiceId id, bool loop);
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);

private:
    enum class VoiceState { Free, Scheduled, Playing, Paused };
    struct Voice {
        uint32_t generation = 1;
        VoiceState state = VoiceState::Free;
        VoiceState stateBeforePause = VoiceState::Free;
        uint32_t device = 0;
        int clip = 0;  ///< instance id of the clip (key of m_clips)
        Ref<AudioSource> owner;
        int64_t frames = 0;
        int frequency = 0;
        double frame = 0.0;
        int64_t startClock = 0;  ///< Scheduled: when it starts; Paused from Scheduled: delay left
        bool loop = false;
        float volumeScale = 1.0f;
        float pitchScale = 1.0f;
        int priority = 128;
        uint64_t order = 0;  ///< start order, for "oldest first"
        float gain = -1.0f, pitch = -1.0f;
        Vector3 position{1e30f, 0, 0};
    };
    struct ClipBuffer {
        Ref<AudioClip> clip;
        uint32_t buffer = 0;
        int users = 0;
    };

    Voice* Find(AudioVoiceId id);
    const Voice* Find(AudioVoiceId id) const;
    void StartOnDevice(Voice& v);
    void Release(Voice& v, uint32_t index);
    void SyncVoice(Voice& v, bool force);
    void CollectBuffers();
    /// Makes room for a voice of `clip` at `priority`; false when it must not start.
    bool MakeRoom(int clip, int clipCap, int priority);

    std::unique_ptr<AudioBackend> m_backend;
    int64_t m_clock = 0;
    bool m_applicationPaused = false;
    std::vector<Voice> m_voices;
    size_t m_live = 0;
    int m_maxVoices = 32;
    int m_voicesPerClip = 8;
    uint64_t m_started = 0;
    int64_t m_stolen = 0;
    std::vector<uint32_t> m_freeVoices;
    std::vector<uint32_t> m_idleDevices;  ///< device voices kept for reuse
    std::unordered_map<int, ClipBuffer> m_clips;
    std::vector<Ref<AudioMixer>> m_mixers;
    std::vector<Ref<AudioListener>> m_listeners;
    static inline AudioSystem* s_current = nullptr;
};

}  // namespace eng
