#pragma once
// The class-wide facade: saved values, saving, sound and haptic shortcuts and the publishing hooks.
// Before the store is set up, gets return the default and sets do nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/core/Umbrella.h"

class Zandro {
    template <typename Clip>
    using ClipReference = std::enable_if_t<!std::is_convertible_v<const Clip&, std::string> &&
                                           std::is_same_v<decltype(std::declval<const Clip&>().audioClip), std::string>>;
    /// Uniform in [0, count).
    static size_t RandomIndex(size_t count);

public:
    static int GetInt(const std::string& bucketKey, int defaultValue, const std::string& subKey = "");
    static void SetInt(const std::string& bucketKey, int value, const std::string& subKey = "");
    static bool GetBool(const std::string& bucketKey, bool defaultValue, const std::string& subKey = "");
    static void SetBool(const std::string& bucketKey, bool value, const std::string& subKey = "");
    static float GetFloat(const std::string& bucketKey, float defaultValue, const std::string& subKey = "");
    static void SetFloat(const std::string& bucketKey, float value, const std::string& subKey = "");
    static int64_t GetLong(const std::string& bucketKey, int64_t defaultValue, const std::string& subKey = "");
    static void SetLong(const std::string& bucketKey, int64_t value, const std::string& subKey = "");
    static std::string GetString(const std::string& bucketKey, const std::string& defaultValue,
                                 const std::string& subKey = "");
    static void SetString(const std::string& bucketKey, const std::string& value, const std::string& subKey = "");
    template <typename T>
    static std::vector<T> GetList(const std::string& bucketKey, const std::string& subKey = "") {
        auto* s = Store();
        return s ? s->GetList<T>(bucketKey, subKey) : std::vector<T>{};
    }
    template <typename T>
    static void SetList(const std::string& bucketKey, const std::vector<T>& value, const std::string& subKey = "") {
        if (auto* s = Store()) s->SetList<T>(bucketKey, subKey, value);
    }
    template <typename V>
    static std::map<std::string, V> GetDictionary(const std::string& bucketKey, const std::string& subKey = "") {
        auto* s = Store();
        return s ? s->GetDictionary<V>(bucketKey, subKey) : std::map<std::string, V>{};
    }
    template <typename V>
    static void SetDictionary(const std::string& bucketKey, const std::map<std::string, V>& value,
                              const std::string& subKey = "") {
        if (auto* s = Store()) s->SetDictionary<V>(bucketKey, subKey, value);
    }
    /// Reads (default when absent), adds `increment`, stores and returns the sum.
    static int IncrementAndSetInt(const std::string& bucketKey, int defaultValue, const std::string& subKey,
                                  int increment);
    static void DeleteKey(const std::string& bucketKey, const std::string& subKey = "");
    /// Writes every changed bucket and flushes the preference store: at once, or, when the last save
    /// was moments ago, at the end of that interval (a burst of saves costs one write). Pause and
    /// quit always write everything.
    static void Save();
    /// Saves a moment the player must not lose (a haul, a purchase, a completed town): at the end
    /// of this frame, off the main thread, however recent the last save.
    static void SaveMilestone();

    // Sound and haptics.
    static void PlaySFX(const std::string& clipRef, float delay = 0.0f, bool force = false, bool looping = false,
                        std::function<void()> callback = nullptr, int channel = 2, float pitch = 1.0f);
    static void PlayMusic(const std::string& clipRef, float delay = 0.0f, bool force = false, bool looping = true,
                          std::function<void()> callback = nullptr, int channel = 1, float pitch = 1.0f);
    /// A clip reference (ZDAudio::AudioClipReference: a path and the volume it plays at). Any type
    /// with `audioClip` and `volume` serves, so the facade needs nothing of the sound layer above it.
    template <typename Clip, typename = ClipReference<Clip>>
    static void PlaySFX(const Clip& clip, float delay = 0.0f, bool force = false, bool looping = false,
                        std::function<void()> callback = nullptr, int channel = 2, float pitch = 1.0f) {
        PlayClipSFX(clip.audioClip, clip.volume, delay, force, looping, std::move(callback), channel, pitch);
    }
    template <typename Clip, typename = ClipReference<Clip>>
    static void PlayOneShotSFX(const Clip& clip, float volume = 1.0f, int channel = -1, float pitch = 1.0f) {
        PlayOneShotClipSFX(clip.audioClip, clip.volume, volume, channel, pitch);
    }
    template <typename Clip, typename = ClipReference<Clip>>
    static void PlayRandomOneShotSFX(const std::vector<Clip>& clips, float volume = 1.0f, int channel = -1,
                                     float pitch = 1.0f) {
        if (clips.empty()) return;
        PlayOneShotSFX(clips[RandomIndex(clips.size())], volume, channel, pitch);
    }
    /// The clip at `path` at its own volume `clipVolume`.
    static void PlayClipSFX(const std::string& path, float clipVolume, float delay, bool force, bool looping,
                            std::function<void()> callback, int channel, float pitch);
    static void PlayOneShotClipSFX(const std::string& path, float clipVolume, float volume, int channel, float pitch);
    static void StopSFX(int channel);
    static void PlayOneShotSFX(const std::string& clip, float volume = 1.0f, int channel = -1, float pitch = 1.0f);
    /// One clip picked uniformly at random, as a one-shot.
    static void PlayRandomOneShotSFX(const std::vector<std::string>& clips, float volume = 1.0f, int channel = -1,
                                     float pitch = 1.0f);
    static void SetChannelVolume(int channel, float volume);
    static void SetChannelVolumeInTime(int channel, float volume, float time);
    static void TriggerHaptics(int type);
    static void TriggerHapticsBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, int hapticType,
                                    bool useRealTime);

    // Publishing services: adverts count as watched at once, nothing is ever bought.
    static void ShowRewardAd(const std::string& location, const std::function<void()>& success,
                             const std::function<void()>& fail);
    static void ShowInterstitialAd(const std::string& location, const std::function<void()>& finished);
    static void EnableBannerAds(bool enabled) { (void)enabled; }
    static void ShowRateUs() {}
    static void TryShowSubscriptionPopup() {}
    static bool GetSubscribed() { return false; }
    static bool HasPurchasedNoAds() { return false; }
    static bool ShowIAPS() { return true; }
    static bool TryToShowSpecialOfferAtLocation(const std::string& location) {
        (void)location;
        return false;
    }
    static void IncreaseRewardAdOfferedCount();
    static bool CheckCanPlay(const std::function<void()>& closeCallback);
    static bool IsInAirplaneMode();
    static void RecordNewPlay();
    /// Shows the information pop-up when one is registered (the core UI installs it).
    static void ShowPopUpInfo(const std::function<void()>& closedCallback, const std::string& overrideBodyText);
    static inline std::function<void(const std::function<void()>&, const std::string&)> s_popUpInfoHandler;

private:
    static ZDCore::SaveData::SaveDataManager* Store();
};
