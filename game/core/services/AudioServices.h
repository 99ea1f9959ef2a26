/*
 * Two abstract interfaces let callers play sounds and trigger haptics without depending on the
 * managers behind them. The clip variants and GetSoundList come with defaults, so a service that
 * has no per-clip volume or named sounds need not implement them. A service that overrides the
 * clip variants receives the clip's own volume as a separate argument.
 */
#pragma once
// What the facade asks of the sound and haptics services (the audio and haptics managers provide them).
#include <functional>
#include <string>
#include <vector>

namespace eng {
class AudioClip;
}
namespace ZDAudio {
class AudioSoundList;
}

namespace ZDCore {

class IAudioService {
public:
    // Virtual, so that deleting a service through this interface runs the destructor of the actual
    // class.
    virtual ~IAudioService() = default;
    virtual void PlaySFX(const std::string& clipRef, float delay, bool force, bool looping, std::function<void()> callback,
                         int channel, float pitch) = 0;
    virtual void PlayMusic(const std::string& clipRef, float delay, bool force, bool looping, std::function<void()> callback,
                           int channel, float pitch) = 0;
    virtual void PlayOneShotSFX(const std::string& clipRef, float volume, int channel, float pitch) = 0;
    /// As PlaySFX / PlayOneShotSFX for a clip reference that carries its own volume.
    virtual void PlayClip(const std::string& clipRef, float clipVolume, int channel, float delay, bool force,
                          bool looping, std::function<void()> callback, float pitch) {
        (void)clipVolume;
        // PlaySFX takes no volume, so this default plays the clip without applying its own; a
        // service that wants it applied has to override this method. The callback is moved because
        // it is not used again here.
        PlaySFX(clipRef, delay, force, looping, std::move(callback), channel, pitch);
    }
    virtual void PlayOneShotClip(const std::string& clipRef, float clipVolume, float volume, int channel,
                                 float pitch) {
        // The two volumes multiply: a clip of volume 0.5 played at 0.8 is passed on as 0.4.
        PlayOneShotSFX(clipRef, clipVolume * volume, channel, pitch);
    }
    /// The named sounds, when the service has them.
    virtual ZDAudio::AudioSoundList* GetSoundList() const { return nullptr; }
    virtual void Stop(int channel) = 0;
    virtual void SetChannelVolume(int channel, float volume) = 0;
    virtual void SetChannelVolumeInTime(int channel, float volume, float time) = 0;
    virtual bool SFXEnabled() const = 0;
    virtual void SetSFXEnabled(bool enabled) = 0;
    virtual bool MusicEnabled() const = 0;
    virtual void SetMusicEnabled(bool enabled) = 0;
};

class IHapticsService {
public:
    virtual ~IHapticsService() = default;
    virtual void Trigger(int hapticType) = 0;
    virtual void TriggerBurst(int amount, float timeBetween, int hapticType, bool useRealTime) = 0;
    virtual bool GetSupported() const = 0;
    virtual bool GetEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

}  // namespace ZDCore
