#pragma once
// A component that plays audio clips: one clip at a time (Play), any number of one-shots on top
// (PlayOneShot), through a mixer group. Playback time is the audio system's clock: unscaled
// frame time, so a stopped game clock does not stop sound.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioVoiceId.h"
#include "engine/base/Vector3.h"
#include "engine/content/AssetRef.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"

namespace eng {

class AudioClip;
class AudioMixer;
class AudioSystem;

class AudioSource final : public Component {
public:
    /// Play delays count output samples at this rate, whatever the device runs at.
    static constexpr int OUTPUT_RATE = 44100;

    /// Starts the clip from its beginning after `delaySamples` output samples; a clip already
    /// playing restarts. Nothing happens without a clip.
    void Play(uint64_t delaySamples = 0);
    void PlayDelayed(float seconds);
    /// Plays `clip` once on top of whatever plays, at the source's volume x `volumeScale` and its
    /// pitch x `pitchScale` (a slight random spread keeps many equal impacts from sounding mechanical).
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f, float pitchScale = 1.0f);
    /// Stops the clip and the one-shots; the time goes back to 0.
    void Stop();
    /// Holds the clip and the one-shots where they are (a pending delay holds too).
    void Pause();
    void UnPause();
    /// True from Play (its delay included) until the clip ends or is stopped; false while paused.
    /// One-shots do not count.
    bool IsPlaying() const;
    bool IsPaused() const;
    /// Seconds into the clip; 0 when stopped or still waiting for its delay. Setting seeks.
    float Time() const;
    void SetTime(float seconds);
    /// Sample frames into the clip.
    int64_t TimeSamples() const;
    void SetTimeSamples(int64_t frames);
    /// Plays `clip` once at `position` on a temporary object that removes itself when the clip
    /// ends. Returns the temporary source (transient: do not store).
    static AudioSource* PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume = 1.0f);

    /// The clip: one set in code, else the one at the clip path (loaded through Resources on first
    /// use). Transient.
    AudioClip* Clip() const;
    /// Copies (Instantiate) keep the clip through its resource path; a clip made in code has none.
    void SetClip(AudioClip* clip);
    /// Resource path of the clip ("Audio/Click" for content/Audio/Click.ogg).
    const std::string& ClipPath() const { return m_clipPath.Path(); }
    void SetClipPath(std::string path);
    float Volume() const { return m_volume; }
    void SetVolume(float volume);  ///< clamped to [0, 1]
    float Pitch() const { return m_pitch; }
    void SetPitch(float pitch);  ///< clamped to [0.01, 3]
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop);
    bool Mute() const { return m_mute; }
    void SetMute(bool mute) { m_mute = mute; }
    /// 0 most important .. 256 least (default 128): when the voices run out, the least important
    /// voice is stopped for a new one, and a new voice less important than every playing one is
    /// not started.
    int Priority() const { return m_priority; }
    void SetPriority(int priority) { m_priority = priority < 0 ? 0 : (priority > 256 ? 256 : priority); }
    bool PlayOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool play) { m_playOnAwake = play; }
    /// 0: plain stereo; 1: placed in the world, quieter with distance from the listener.
    float SpatialBlend() const { return m_spatialBlend; }
    void SetSpatialBlend(float blend);
    /// Within MinDistance the sound is at full volume; beyond, it falls as MinDistance / distance,
    /// down to its value at MaxDistance.
    float MinDistance() const { return m_minDistance; }
    void SetMinDistance(float d);
    float MaxDistance() const { return m_maxDistance; }
    void SetMaxDistance(float d);
    /// The mixer group the source plays through. Content names the group, and optionally the mixer
    /// asset (m_mixer); without one the name is looked up among the mixers the audio system knows.
    AudioMixerGroup OutputAudioMixerGroup() const;
    void SetOutputAudioMixerGroup(const AudioMixerGroup& group);
    const std::string& OutputGroupName() const { return m_outputGroup; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Reflect(FieldVisitor& v) override;

    /// Linear gain the source applies to a voice now, before distance (volume, mute, group).
    float BaseGain() const;
    /// True for the temporary sources of PlayClipAtPoint.
    bool DestroysWhenDone() const { return m_destroyWhenDone; }

private:
    friend class AudioSystem;
    static AudioSystem* System();
    void PruneOneShots();

    AssetRef<AudioClip> m_clipPath;
    AssetRef<AudioMixer> m_mixer;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    int m_priority = 128;
    bool m_loop = false;
    bool m_playOnAwake = true;
    bool m_mute = false;
    std::string m_outputGroup;
    float m_spatialBlend = 0.0f;
    float m_minDistance = 1.0f;
    float m_maxDistance = 500.0f;

    Ref<AudioClip> m_clip;  ///< set in code
    mutable AudioMixerGroup m_group;
    AudioVoiceId m_voice;
    std::vector<AudioVoiceId> m_oneShots;
    bool m_destroyWhenDone = false;
};

}  // namespace eng
