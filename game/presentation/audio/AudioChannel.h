#pragma once
// One playback channel of the sound service, bound to one group of the mixer.
#include <functional>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "game/core/BaseBehaviour.h"
#include "game/presentation/audio/AudioClipReference.h"

namespace ZDAudio {

class AudioChannel : public ZDCore::BaseBehaviour {
public:
    using Callback = std::function<void()>;

    /// Adds the channel's audio source, routed to `mixerGroup`.
    void Init(const eng::AudioMixerGroup& mixerGroup);
    void SetVolume(float volume);
    float GetVolume() const { return m_baseVolume; }
    bool GetChannelPaused() const { return m_channelPaused; }
    void SetLooping(bool looping);
    /// Nothing without a clip, or when busy and not forced. The callback runs after the clip's length.
    void Play(const AudioClipReference& clip, float delay, bool force, bool looping, Callback callback, float pitch);
    void PlayOneShot(const AudioClipReference& clip, float volume, float pitch);
    /// A one-shot at its own pitch factor; the source's pitch, and so the other sounds on the
    /// channel, stay as they are.
    void PlayOneShotAtPitch(const AudioClipReference& clip, float volume, float pitchScale);
    void Stop();
    eng::AudioSource* GetAudioSource() const { return m_audioSource.Get(); }
    const eng::AudioMixerGroup& GetAudioMixerGroup() const { return m_audioMixerGroup; }
    /// Fades to silence over `time` seconds and pauses (at once when time is about 0).
    void Pause(float time);
    void Unpause(float time);

private:
    eng::FrameTask ClipTimer(float seconds);
    eng::FrameTask FadeTo(float target, float time);
    float m_baseVolume = 1.0f;
    eng::Ref<eng::AudioSource> m_audioSource;
    Callback m_callback;
    eng::AudioMixerGroup m_audioMixerGroup;
    bool m_channelPaused = false;
    eng::TaskHandle m_pauseFn;
};

}  // namespace ZDAudio
