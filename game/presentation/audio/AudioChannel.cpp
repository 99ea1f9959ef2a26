/*
 * Plays sound through one audio source on the channel's own game object. Init has to come first,
 * because the playback methods do nothing to the sound while the source reference is empty. Play
 * sets the source up and starts ClipTimer, which later runs the stored callback; Pause and Unpause
 * act at once or hand over to the FadeTo task. The base volume scales clips started by Play and is
 * the level Unpause fades back to, while the one-shot methods pass on only the clip's volume times
 * their own.
 */
#include "game/presentation/audio/AudioChannel.h"

#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/base/Time.h"

namespace ZDAudio {

void AudioChannel::Init(const eng::AudioMixerGroup& mixerGroup) {
    m_audioMixerGroup = mixerGroup;
    eng::AudioSource* source = GetGameObject()->AddComponent<eng::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetOutputAudioMixerGroup(mixerGroup);
    m_audioSource = source;
}

void AudioChannel::SetVolume(float volume) {
    m_baseVolume = volume;
    if (eng::AudioSource* s = m_audioSource.Get()) s->SetVolume(volume);
}

void AudioChannel::SetLooping(bool looping) {
    if (eng::AudioSource* s = m_audioSource.Get()) s->SetLoop(looping);
}

void AudioChannel::Play(const AudioClipReference& clip, float delay, bool force, bool looping, Callback callback,
                        float pitch) {
    eng::AudioClip* c = clip.Clip();
    eng::AudioSource* s = m_audioSource.Get();
    if (!c || !s) return;
    // A refused request changes nothing: the running sound keeps its clip, volume, callback and
    // timer.
    if (s->IsPlaying() && !force) return;
    s->SetClip(c);
    s->SetPitch(pitch);
    // A clip at 0.5 on a channel at 0.8 sets the source to 0.4.
    s->SetVolume(clip.volume * m_baseVolume);
    s->SetLoop(looping);
    m_callback = std::move(callback);
    StartTask(ClipTimer(static_cast<float>(c->Length())));
    // `delay` is counted in output samples at 44.1 kHz.
    s->Play(delay > 0.0f ? static_cast<uint64_t>(std::llround(delay)) : 0);
}

eng::FrameTask AudioChannel::ClipTimer(float seconds) {
    co_await eng::WaitSeconds(seconds);
    // The callback current now: a later Play replaces it.
    if (m_callback) {
        // Called through a copy, because the callback may call Play on this channel, which assigns
        // m_callback while the function is still running.
        Callback cb = m_callback;
        cb();
    }
}

void AudioChannel::PlayOneShot(const AudioClipReference& clip, float volume, float pitch) {
    eng::AudioClip* c = clip.Clip();
    eng::AudioSource* s = m_audioSource.Get();
    if (!c || !s) return;
    s->PlayOneShot(c, clip.volume * volume);
    s->SetPitch(pitch);
}

void AudioChannel::PlayOneShotAtPitch(const AudioClipReference& clip, float volume, float pitchScale) {
    eng::AudioClip* c = clip.Clip();
    eng::AudioSource* s = m_audioSource.Get();
    if (!c || !s) return;
    s->PlayOneShot(c, clip.volume * volume, pitchScale);
}

void AudioChannel::Stop() {
    if (eng::AudioSource* s = m_audioSource.Get()) s->Stop();
}

void AudioChannel::Pause(float time) {
    m_channelPaused = true;
    eng::AudioSource* s = m_audioSource.Get();
    if (!s) return;
    // Times under 0.0001 s skip the fade, which also keeps FadeTo from dividing by zero.
    if (std::fabs(time) < 1e-4f) {
        s->Pause();
        return;
    }
    // One fade at a time: two would both step the same volume.
    if (m_pauseFn) StopTask(m_pauseFn);
    m_pauseFn = StartTask(FadeTo(0.0f, time));
}

void AudioChannel::Unpause(float time) {
    m_channelPaused = false;
    eng::AudioSource* s = m_audioSource.Get();
    if (!s) return;
    if (std::fabs(time) < 1e-4f) {
        s->UnPause();
        return;
    }
    if (m_pauseFn) StopTask(m_pauseFn);
    m_pauseFn = StartTask(FadeTo(m_baseVolume, time));
}

eng::FrameTask AudioChannel::FadeTo(float target, float time) {
    eng::AudioSource* s = m_audioSource.Get();
    if (!s) co_return;
    float start = s->Volume();
    // A fade to silence ends with the source paused, so it must run again before the volume rises.
    if (start <= 0.0f && target > 0.0f) s->UnPause();
    // The whole distance takes `time` seconds, from the volume at the start of the fade.
    float speed = std::fabs(target - start) / time;
    // Zero when the volume is already at the target, negative when the time is; both go straight
    // to the end state.
    if (speed <= 0.0f) {
        s->SetVolume(target);
        if (target <= 0.0f) s->Pause();
        m_pauseFn = {};
        co_return;
    }
    for (;;) {
        co_await eng::NextFrame();
        // Fetched again after each wait, since the source may have been destroyed between frames.
        s = m_audioSource.Get();
        if (!s) co_return;
        float v = s->Volume();
        float step = speed * eng::Time::DeltaTime();
        float next = target > v ? v + step : v - step;
        // From 0.8 to 0 in 2 s the speed is 0.4, so a 0.05 s frame takes off 0.02. A step that
        // meets or passes the target ends the fade on the exact target.
        bool reached = target > start ? next >= target : next <= target;
        if (reached) {
            s->SetVolume(target);
            if (target <= 0.0f) s->Pause();
            break;
        }
        s->SetVolume(next);
    }
    m_pauseFn = {};
}

}  // namespace ZDAudio

#include "engine/content/TypeRegistry.h"
ZD_REGISTER_TYPE(ZDAudio::AudioChannel);
