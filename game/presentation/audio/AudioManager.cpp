/*
 * Builds one channel object per mixer group, then sends clips, stops, pauses and fades to a
 * channel by its index. Initialise must run first, and once: before it there are no channels and
 * no mix to change. The two enabled flags drive the mix: each setter changes its flag, picks the
 * matching snapshot, saves, and reports. Calls that start a clip on a missing channel play it at
 * the world origin instead, while the other channel calls do nothing there.
 */
#include "game/presentation/audio/AudioManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/RunReport.h"
#include "engine/base/Time.h"
#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/presentation/FrameTaskHelper.h"
#include "game/presentation/audio/GameSounds.h"

namespace ZDAudio {

// Only the installed manager takes itself out, so destroying an old one leaves a newer one's
// registration in place.
AudioManager::~AudioManager() {
    if (ZDCore::Umbrella::Audio() == this) ZDCore::Umbrella::Instance().InstallAudio(nullptr);
}

// Keeps the raw delegate pointer, so the delegate must stay alive as long as the manager is used.
// With null it returns before anything is built or installed.
void AudioManager::Initialise(IDelegate* del) {
    m_delegate = del;
    if (!m_delegate) return;
    eng::AudioMixer* mixer = m_delegate->GetAudioMixer();
    if (mixer) {
        if (eng::AudioSystem* sys = eng::AudioSystem::Current()) sys->AddMixer(mixer);
        std::vector<eng::AudioMixerGroup> groups = mixer->Groups();
        for (size_t i = 0; i < groups.size(); ++i) {
            // A group named "Music" at index 1 gives "Music Channel (1)".
            std::string name = mixer->GroupName(static_cast<int>(i)) + " Channel (" + std::to_string(i) + ")";
            eng::GameObject* go = eng::GameObject::Create(name);
            eng::Object::DontDestroyOnLoad(go);
            AudioChannel* ch = go->AddComponent<AudioChannel>();
            ch->Init(groups[i]);
            // Added in group order, so the mixer must list its groups as CHANNEL_MASTER 0,
            // CHANNEL_MUSIC 1 and CHANNEL_SFX 2 for those constants to reach the right channel.
            m_channels.emplace_back(ch);
        }
    }
    // When the voices run out, effects make way for one another, never for the music.
    if (eng::AudioSource* music = GetAudioSourceForChannel(CHANNEL_MUSIC)) music->SetPriority(0);
    eng::RunReport::AddProvider(&GameSounds::Report);
    // Both flags are read before UpdateMix and ReportSettings use them; each defaults to on.
    m_musicEnabled = Zandro::GetBool("MUSIC_ENABLED", true);
    m_sfxEnabled = Zandro::GetBool("SFX_ENABLED", true);
    UpdateMix();
    ReportSettings();
    // Last, so that whoever finds the service through Umbrella gets one with its channels and
    // settings in place.
    ZDCore::Umbrella::Instance().InstallAudio(this);
}

// Music on with effects off picks the music snapshot, both off the none snapshot. A negative index
// leaves the mix as it is.
void AudioManager::UpdateMix() {
    if (!m_delegate) return;
    eng::AudioMixer* mixer = m_delegate->GetAudioMixer();
    if (!mixer) return;
    int snapshot = m_musicEnabled && m_sfxEnabled ? m_delegate->GetAllSnapshot()
                   : m_musicEnabled              ? m_delegate->GetMusicSnapshot()
                   : m_sfxEnabled                ? m_delegate->GetSFXSnapshot()
                                                 : m_delegate->GetNoneSnapshot();
    if (snapshot >= 0) mixer->TransitionTo(snapshot, 0.0f);
}

// Asks the mixer and not the flags, so after MuteForAds it can give the none snapshot while
// MusicEnabled is still true.
int AudioManager::CurrentSnapshot() const {
    eng::AudioMixer* mixer = m_delegate ? m_delegate->GetAudioMixer() : nullptr;
    return mixer ? mixer->CurrentSnapshot() : -1;
}

// Leaves both flags alone, so that UpdateMix, called once the ad was shown or failed, brings back
// the player's own mix.
void AudioManager::MuteForAds() {
    if (!m_delegate) return;
    if (eng::AudioMixer* mixer = m_delegate->GetAudioMixer())
        if (int none = m_delegate->GetNoneSnapshot(); none >= 0) mixer->TransitionTo(none, 0.0f);
}

void AudioManager::SaveSettings() {
    Zandro::SetBool("MUSIC_ENABLED", m_musicEnabled);
    Zandro::SetBool("SFX_ENABLED", m_sfxEnabled);
    Zandro::Save();  // a setting the player changed is not to be lost (throttled like any save)
}

static void SendToggle(const char* name, bool value) {
    if (auto* a = ZDCore::Umbrella::Analytics()) {
        auto p = ZDCore::AnalyticsService::Params::MakeDictionary();
        p.Set("action", "toggled");
        p.Set("value", static_cast<int32_t>(value ? 1 : 0));
        a->AddEvent(name, p);
    }
}

void AudioManager::ReportSettings() const {
    // Set as they change: the run report tells what a run left saved.
    eng::RunReport::SetJson("music_enabled", m_musicEnabled ? "true" : "false");
    eng::RunReport::SetJson("sfx_enabled", m_sfxEnabled ? "true" : "false");
}

// The flag comes first because the mix, the save and the report read it and not the argument.
void AudioManager::SetMusicEnabled(bool enabled) {
    m_musicEnabled = enabled;
    UpdateMix();
    SaveSettings();
    ReportSettings();
    SendToggle("Audio Music", enabled);
}

void AudioManager::SetSFXEnabled(bool enabled) {
    m_sfxEnabled = enabled;
    UpdateMix();
    SaveSettings();
    ReportSettings();
    SendToggle("Audio SFX", enabled);
}

// Null for CHANNEL_ONESHOT (-1), for an index past the last channel, or when the channel object is
// gone. The play methods take null as the sign to use the world origin.
AudioChannel* AudioManager::GetChannel(int channel) const {
    if (channel < 0 || channel >= ChannelCount()) return nullptr;
    return m_channels[static_cast<size_t>(channel)].Get();
}

eng::AudioSource* AudioManager::GetAudioSourceForChannel(int channel) const {
    AudioChannel* c = GetChannel(channel);
    return c ? c->GetAudioSource() : nullptr;
}

// Delay, force, looping, callback and pitch go to a channel only; without one the callback is not
// called.
void AudioManager::Play(const AudioClipReference& clip, int channel, float delay, bool force, bool looping,
                        std::function<void()> callback, float pitch) {
    if (AudioChannel* c = GetChannel(channel)) {
        c->Play(clip, delay, force, looping, std::move(callback), pitch);
    } else if (eng::AudioClip* a = clip.Clip()) {
        eng::AudioSource::PlayClipAtPoint(a, eng::Vector3(), 1.0f);
    }
}

void AudioManager::PlayOneShot(const AudioClipReference& clip, int channel, float volume, float pitch) {
    if (AudioChannel* c = GetChannel(channel)) {
        c->PlayOneShot(clip, volume, pitch);
    } else if (eng::AudioClip* a = clip.Clip()) {
        eng::AudioSource::PlayClipAtPoint(a, eng::Vector3(), 1.0f);
    }
}

void AudioManager::PlayOneShotAtPitch(const AudioClipReference& clip, int channel, float volume, float pitchScale) {
    if (AudioChannel* c = GetChannel(channel)) {
        c->PlayOneShotAtPitch(clip, volume, pitchScale);
    } else if (eng::AudioClip* a = clip.Clip()) {
        // The two volumes are multiplied here: 0.5 for the clip and 0.8 asked for give 0.4.
        if (eng::AudioSource* s = eng::AudioSource::PlayClipAtPoint(a, eng::Vector3(), clip.volume * volume))
            s->SetPitch(pitchScale);
    }
}

void AudioManager::Stop(int channel) {
    if (channel < 0) return;
    if (AudioChannel* c = GetChannel(channel)) c->Stop();
}

void AudioManager::SetLooping(int channel, bool looping) {
    if (AudioChannel* c = GetChannel(channel)) c->SetLooping(looping);
}

// Holds a Ref and not a pointer because the source may be destroyed between frames: it is looked
// up again after each wait, and the task ends when it is gone. From 1.0 to 0.2 over 2 s, the
// volume at 0.5 s is Lerp(1.0, 0.2, 0.25) = 0.8.
static eng::FrameTask FadeChannel(eng::Ref<eng::AudioSource> source, float volume, float time) {
    eng::AudioSource* s = source.Get();
    if (!s) co_return;
    float start = s->Volume();
    float timer = 0.0f;
    for (;;) {
        co_await eng::NextFrame();
        s = source.Get();
        if (!s) co_return;
        timer += eng::Time::DeltaTime();
        // Sets the target itself, so the fade ends exactly on it however long the last frame was.
        if (timer >= time) {
            s->SetVolume(volume);
            co_return;
        }
        s->SetVolume(eng::Mathf::Lerp(start, volume, timer / time));
    }
}

void AudioManager::SetChannelVolumeInTime(int channel, float volume, float time) {
    eng::AudioSource* s = GetAudioSourceForChannel(channel);
    if (!s) return;
    // SetChannelVolume passes 0 and relies on this: the change is made at once, without a task.
    if (time <= 0.0f) {
        s->SetVolume(volume);
        return;
    }
    // Without a helper no fade runs and the volume stays as it was.
    if (FrameTaskHelper* host = FrameTaskHelper::Instance()) host->Run(FadeChannel(eng::Ref<eng::AudioSource>(s), volume, time));
}

void AudioManager::PauseChannel(int channel, float time) {
    if (AudioChannel* c = GetChannel(channel)) c->Pause(time);
}

void AudioManager::UnpauseChannel(int channel, float time) {
    if (AudioChannel* c = GetChannel(channel)) c->Unpause(time);
}

void AudioManager::PlaySFX(const std::string& clipRef, float delay, bool force, bool looping,
                           std::function<void()> callback, int channel, float pitch) {
    Play(AudioClipReference{clipRef, 1.0f, {}}, channel, delay, force, looping, std::move(callback), pitch);
}

// Takes the same path as PlaySFX: the channel argument, not the method, decides where the clip
// plays.
void AudioManager::PlayMusic(const std::string& clipRef, float delay, bool force, bool looping,
                             std::function<void()> callback, int channel, float pitch) {
    Play(AudioClipReference{clipRef, 1.0f, {}}, channel, delay, force, looping, std::move(callback), pitch);
}

void AudioManager::PlayOneShotSFX(const std::string& clipRef, float volume, int channel, float pitch) {
    PlayOneShot(AudioClipReference{clipRef, 1.0f, {}}, channel, volume, pitch);
}

}  // namespace ZDAudio
