/*
 * Forwards static calls for saved values, sound, haptics and play checks to the services that
 * Umbrella hands out. Each call looks its service up afresh and keeps no pointer, so it works at
 * any point of start-up or shutdown: with the service absent, reads give the caller's default and
 * commands do nothing. Adverts have no service behind them and report success straight away. The
 * one piece of state used here is the pop-up handler, installed from outside.
 */
#include "game/core/Zandro.h"

#include <algorithm>
#include <limits>

#include "engine/base/Random.h"

using ZDCore::Umbrella;

// Null until the core service exists; the list and dictionary templates in the header test for
// that and fall back to empty containers.
ZDCore::SaveData::SaveDataManager* Zandro::Store() {
    ZDCore::CoreService* core = Umbrella::Core();
    return core ? core->Store() : nullptr;
}

int Zandro::GetInt(const std::string& k, int d, const std::string& s) { return Umbrella::Core() ? Umbrella::Core()->GetInt(k, d, s) : d; }
void Zandro::SetInt(const std::string& k, int v, const std::string& s) { if (Umbrella::Core()) Umbrella::Core()->SetInt(k, v, s); }
bool Zandro::GetBool(const std::string& k, bool d, const std::string& s) { return Umbrella::Core() ? Umbrella::Core()->GetBool(k, d, s) : d; }
void Zandro::SetBool(const std::string& k, bool v, const std::string& s) { if (Umbrella::Core()) Umbrella::Core()->SetBool(k, v, s); }
float Zandro::GetFloat(const std::string& k, float d, const std::string& s) { return Umbrella::Core() ? Umbrella::Core()->GetFloat(k, d, s) : d; }
void Zandro::SetFloat(const std::string& k, float v, const std::string& s) { if (Umbrella::Core()) Umbrella::Core()->SetFloat(k, v, s); }
int64_t Zandro::GetLong(const std::string& k, int64_t d, const std::string& s) { return Umbrella::Core() ? Umbrella::Core()->GetLong(k, d, s) : d; }
void Zandro::SetLong(const std::string& k, int64_t v, const std::string& s) { if (Umbrella::Core()) Umbrella::Core()->SetLong(k, v, s); }
std::string Zandro::GetString(const std::string& k, const std::string& d, const std::string& s) {
    return Umbrella::Core() ? Umbrella::Core()->GetString(k, d, s) : d;
}
void Zandro::SetString(const std::string& k, const std::string& v, const std::string& s) {
    if (Umbrella::Core()) Umbrella::Core()->SetString(k, v, s);
}

// Without the core service the read gives d and the write is dropped, so repeated calls keep
// returning d + increment instead of counting up.
int Zandro::IncrementAndSetInt(const std::string& k, int d, const std::string& s, int increment) {
    // Saturates: a saved count may already sit at the end of the range.
    const int64_t sum = static_cast<int64_t>(GetInt(k, d, s)) + increment;
    // The clamp must come before the narrowing: 2147483647 plus 1 is 2147483648 in 64 bits and is
    // stored as 2147483647, where int arithmetic would overflow.
    const int v = static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    SetInt(k, v, s);
    return v;
}

void Zandro::DeleteKey(const std::string& k, const std::string& s) {
    if (Umbrella::Core()) Umbrella::Core()->DeleteKey(k, s);
}

void Zandro::Save() {
    if (Umbrella::Core()) Umbrella::Core()->SaveBucketData();
}

// Call it after the values that belong together are set, as GameManager::StageComplete does once
// the coins are banked and the cash is zeroed.
void Zandro::SaveMilestone() {
    if (Umbrella::Core()) Umbrella::Core()->SaveMilestone();
}

void Zandro::PlaySFX(const std::string& clip, float delay, bool force, bool looping, std::function<void()> cb, int ch,
                     float pitch) {
    // With no audio service cb is discarded uncalled, so nothing essential may wait on it.
    if (auto* a = Umbrella::Audio()) a->PlaySFX(clip, delay, force, looping, std::move(cb), ch, pitch);
}
void Zandro::PlayMusic(const std::string& clip, float delay, bool force, bool looping, std::function<void()> cb, int ch,
                       float pitch) {
    if (auto* a = Umbrella::Audio()) a->PlayMusic(clip, delay, force, looping, std::move(cb), ch, pitch);
}
void Zandro::StopSFX(int channel) {
    if (auto* a = Umbrella::Audio()) a->Stop(channel);
}
void Zandro::PlayOneShotSFX(const std::string& clip, float volume, int channel, float pitch) {
    if (auto* a = Umbrella::Audio()) a->PlayOneShotSFX(clip, volume, channel, pitch);
}
void Zandro::PlayRandomOneShotSFX(const std::vector<std::string>& clips, float volume, int channel, float pitch) {
    if (clips.empty()) return;
    // The upper bound is exclusive: three clips give 0, 1 or 2. The empty check above is needed
    // because no index would be valid for a size of 0.
    int i = eng::Random::Range(0, static_cast<int>(clips.size()));
    PlayOneShotSFX(clips[static_cast<size_t>(i)], volume, channel, pitch);
}
void Zandro::SetChannelVolume(int channel, float volume) {
    if (auto* a = Umbrella::Audio()) a->SetChannelVolume(channel, volume);
}
void Zandro::SetChannelVolumeInTime(int channel, float volume, float time) {
    if (auto* a = Umbrella::Audio()) a->SetChannelVolumeInTime(channel, volume, time);
}
void Zandro::TriggerHaptics(int type) {
    if (auto* h = Umbrella::Haptics()) h->Trigger(type);
}
void Zandro::TriggerHapticsBurst(int amount, float between, int type, bool useRealTime) {
    if (auto* h = Umbrella::Haptics()) h->TriggerBurst(amount, between, type, useRealTime);
}

void Zandro::ShowRewardAd(const std::string& location, const std::function<void()>& success,
                          const std::function<void()>& fail) {
    (void)location;
    (void)fail;
    // Runs before this function returns, so the caller must have its state ready beforehand; fail
    // is never called.
    if (success) success();
}

void Zandro::ShowInterstitialAd(const std::string& location, const std::function<void()>& finished) {
    (void)location;
    if (finished) finished();
}

void Zandro::IncreaseRewardAdOfferedCount() {
    if (auto* a = Umbrella::Analytics()) a->AddToOpenEvent("reward_ad_offered", "offered_count", 1);
}

bool Zandro::CheckCanPlay(const std::function<void()>& closeCallback) {
    (void)closeCallback;
    // Without the core service play is allowed, and closeCallback is not called in either case.
    return Umbrella::Core() ? Umbrella::Core()->CheckCanPlay() : true;
}

bool Zandro::IsInAirplaneMode() { return Umbrella::Core() ? Umbrella::Core()->IsInAirplaneMode() : false; }

void Zandro::RecordNewPlay() {
    if (Umbrella::Core()) Umbrella::Core()->RecordNewPlay();
}

void Zandro::ShowPopUpInfo(const std::function<void()>& closedCallback, const std::string& overrideBodyText) {
    // An installed handler takes over closedCallback; with none it runs at once, so a flow waiting
    // for the pop-up to close still goes on.
    if (s_popUpInfoHandler) s_popUpInfoHandler(closedCallback, overrideBodyText);
    else if (closedCallback) closedCallback();
}

void Zandro::PlayClipSFX(const std::string& path, float clipVolume, float delay, bool force, bool looping,
                         std::function<void()> cb, int channel, float pitch) {
    // PlayClip takes the channel before the delay, unlike this signature, so keep the order when
    // editing.
    if (auto* a = Umbrella::Audio()) a->PlayClip(path, clipVolume, channel, delay, force, looping, std::move(cb), pitch);
}

void Zandro::PlayOneShotClipSFX(const std::string& path, float clipVolume, float volume, int channel, float pitch) {
    if (auto* a = Umbrella::Audio()) a->PlayOneShotClip(path, clipVolume, volume, channel, pitch);
}

size_t Zandro::RandomIndex(size_t count) {
    // count must be at least 1 and fit in an int; PlayRandomOneShotSFX in the header returns on an
    // empty list before asking.
    return static_cast<size_t>(eng::Random::Range(0, static_cast<int>(count)));
}
