#pragma once
// The class-wide facade: saved values, saving, sound and haptic shortcuts and the publishing hooks.
// Before the store is set up, gets return the default and sets do nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/core/Umbrella.h"
#include "game/presentation/audio/AudioClipReference.h"

class Zandro {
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
    static void PlaySFX(const ZDAudio::AudioClipReference& clip, float delay = 0.0f, bool force = false,
                        bool looping = false, std::function<void()> callback = nullptr, int channel = 2,
                        float pitch = 1.0f);
    static void PlayOneShotSFX(const ZDAudio::AudioClipReference& clip, float volume = 1.0f, int channel = -1,
                               float pitch = 1.0f);
    static void PlayRandomOneShotSFX(const std::vector<ZDAudio::AudioClipReference>& clips, float volume = 1.0f,
                                     int channel = -1, float pitch = 1.0f);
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
