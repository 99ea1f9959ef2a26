#pragma once
// The sound service: one channel per mixer group, clips and one-shots on them, channel fades, and
// the mixer snapshot that follows the player's music and effects settings (which it saves).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/object/Ref.h"
#include "game/core/services/AudioServices.h"
#include "game/presentation/audio/AudioChannel.h"
#include "game/presentation/audio/AudioSoundList.h"

namespace ZDAudio {

class AudioManager : public ZDCore::IAudioService {
public:
    static constexpr int CHANNEL_ONESHOT = -1;
    static constexpr int CHANNEL_MASTER = 0;
    static constexpr int CHANNEL_MUSIC = 1;
    static constexpr int CHANNEL_SFX = 2;

    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual eng::AudioMixer* GetAudioMixer() = 0;
        virtual int GetAllSnapshot() = 0;  ///< snapshot indices in the mixer
        virtual int GetNoneSnapshot() = 0;
        virtual int GetMusicSnapshot() = 0;
        virtual int GetSFXSnapshot() = 0;
        virtual AudioSoundList* GetAudioSoundList() = 0;
    };

    /// Channels for every mixer group, the saved settings, then the mix. Nothing without a delegate.
    void Initialise(IDelegate* del);
    ~AudioManager() override;

    bool MusicEnabled() const override { return m_musicEnabled; }
    void SetMusicEnabled(bool enabled) override;
    bool SFXEnabled() const override { return m_sfxEnabled; }
    void SetSFXEnabled(bool enabled) override;
    /// Puts music_enabled and sfx_enabled in the run report.
    void ReportSettings() const;
    AudioSoundList* GetAudioSoundList() const { return m_delegate ? m_delegate->GetAudioSoundList() : nullptr; }
    AudioSoundList* GetSoundList() const override { return GetAudioSoundList(); }

    void Play(const AudioClipReference& clip, int channel, float delay = 0.0f, bool force = false,
              bool looping = false, std::function<void()> callback = nullptr, float pitch = 1.0f);
    void PlayOneShot(const AudioClipReference& clip, int channel, float volume = 1.0f, float pitch = 1.0f);
    /// A one-shot with a pitch factor of its own (the channel's other sounds keep theirs); on a
    /// channel that does not exist, at the world origin.
    void PlayOneShotAtPitch(const AudioClipReference& clip, int channel, float volume, float pitchScale);
    void Stop(int channel) override;
    void SetLooping(int channel, bool looping);
    void SetChannelVolumeInTime(int channel, float volume, float time) override;
    void PauseChannel(int channel, float time);
    void UnpauseChannel(int channel, float time);
    AudioChannel* GetChannel(int channel) const;
    eng::AudioSource* GetAudioSourceForChannel(int channel) const;
    int ChannelCount() const { return static_cast<int>(m_channels.size()); }
    void MuteForAds();
    void HandleAdStartedShow() { MuteForAds(); }
    void HandleAdShown() { UpdateMix(); }
    void HandleAdFailedShow() { UpdateMix(); }
    /// The snapshot index the mix uses now (-1 before start-up).
    int CurrentSnapshot() const;

    // The facade's view (clips by resource path).
    void PlaySFX(const std::string& clipRef, float delay, bool force, bool looping, std::function<void()> callback,
                 int channel, float pitch) override;
    void PlayMusic(const std::string& clipRef, float delay, bool force, bool looping, std::function<void()> callback,
                   int channel, float pitch) override;
    void PlayOneShotSFX(const std::string& clipRef, float volume, int channel, float pitch) override;
    void SetChannelVolume(int channel, float volume) override { SetChannelVolumeInTime(channel, volume, 0.0f); }
    void PlayClip(const std::string& clipRef, float clipVolume, int channel, float delay, bool force, bool looping,
                  std::function<void()> callback, float pitch) override {
        Play(AudioClipReference{clipRef, clipVolume, {}}, channel, delay, force, looping, std::move(callback), pitch);
    }
    void PlayOneShotClip(const std::string& clipRef, float clipVolume, float volume, int channel,
                         float pitch) override {
        PlayOneShot(AudioClipReference{clipRef, clipVolume, {}}, channel, volume, pitch);
    }

private:
    void UpdateMix();
    void SaveSettings();
    IDelegate* m_delegate = nullptr;
    std::vector<eng::Ref<AudioChannel>> m_channels;
    float m_musicPausePosition = 0.0f;
    int m_oneShotIndex = 0;
    bool m_sfxEnabled = true;
    bool m_musicEnabled = true;
};

}  // namespace ZDAudio
