#include "game/presentation/audio/GameSounds.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Time.h"
#include "engine/runtime/RunReport.h"
#include "game/core/Umbrella.h"
#include "game/presentation/audio/AudioManager.h"
#include "game/presentation/audio/AudioSoundList.h"

namespace ZDAudio {

namespace {

// A smash or a feast asks for a sound per block. A start every 0.1 s is heard as a stream of hits,
// and with the interval x the clip's voices at least as long as the clip (at its lowest pitch),
// a voice ends before the next start needs its place: nothing is cut off mid-sound.
constexpr GameSounds::Rule RULES[] = {
    {"BlockBreak", 0.10f, 0.11f, 4},     // BLOCK_BREAK: 0.40 s / 0.9
    {"RubbleGulp", 0.12f, 0.09f, 4},     // RUBBLE_GULP: 0.30 s / 0.88
    {"Vomit", 0.04f, 0.5f, 1},           // VOMIT
    {"ShopClap", 0.04f, 0.25f, 2},       // SHOP_CLAP
    {"TallyTick", 0.0f, 0.06f, 2},       // TALLY_TICK
    {"UpgradeButton", 0.0f, 0.1f, 2},    // UPGRADE
    {"ButtonNegative", 0.0f, 0.15f, 2},  // DENIED
};
static_assert(sizeof(RULES) / sizeof(RULES[0]) == static_cast<size_t>(GameSounds::Sound::COUNT));

const AudioClipReference* ListEntry(const AudioSoundList& list, GameSounds::Sound sound) {
    switch (sound) {
        case GameSounds::Sound::BLOCK_BREAK: return &list.BlockBreak;
        case GameSounds::Sound::RUBBLE_GULP: return &list.RubbleGulp;
        case GameSounds::Sound::VOMIT: return &list.Vomit;
        case GameSounds::Sound::SHOP_CLAP: return &list.ShopClap;
        case GameSounds::Sound::TALLY_TICK: return &list.TallyTick;
        case GameSounds::Sound::UPGRADE: return &list.UpgradeButton;
        case GameSounds::Sound::DENIED: return &list.ButtonNegative;
        default: return nullptr;
    }
}

struct State {
    double lastStart = -1.0;
    float lastPitch = 1.0f;
    GameSounds::Stats stats;
};
std::array<State, static_cast<size_t>(GameSounds::Sound::COUNT)> s_states{};
int64_t s_peakVoices = 0;
uint32_t s_random = 0x2545F491u;

size_t Index(GameSounds::Sound sound) { return static_cast<size_t>(sound); }
bool Valid(GameSounds::Sound sound) { return Index(sound) < static_cast<size_t>(GameSounds::Sound::COUNT); }

}  // namespace

const GameSounds::Rule& GameSounds::RuleOf(Sound sound) { return RULES[Valid(sound) ? Index(sound) : 0]; }

float GameSounds::NextPitch(float spread) {
    // A generator of the sounds' own, so that sound never shifts the game's random draws.
    s_random ^= s_random << 13;
    s_random ^= s_random >> 17;
    s_random ^= s_random << 5;
    const float u = static_cast<float>(s_random >> 8) / 16777216.0f;  // [0, 1)
    return 1.0f + spread * (2.0f * u - 1.0f);
}

bool GameSounds::Play(Sound sound, float volume) {
    if (!Valid(sound)) return false;
    ZDCore::IAudioService* audio = ZDCore::Umbrella::Audio();
    const AudioSoundList* list = audio ? audio->GetSoundList() : nullptr;
    const AudioClipReference* entry = list ? ListEntry(*list, sound) : nullptr;
    if (!entry) return false;
    return Play(sound, *entry, volume);
}

bool GameSounds::Play(Sound sound, const AudioClipReference& clip, float volume) {
    if (!Valid(sound)) return false;
    ZDCore::IAudioService* audio = ZDCore::Umbrella::Audio();
    if (!audio || !audio->SFXEnabled()) return false;
    if (clip.audioClip.empty() && !clip.clip.Get()) return false;
    State& state = s_states[Index(sound)];
    const Rule& rule = RULES[Index(sound)];
    const double now = eng::Time::UnscaledTimeAsDouble();
    // A clock that went back (a new run) forgets the last start.
    if (state.lastStart >= 0.0 && now >= state.lastStart && now - state.lastStart < rule.minInterval) {
        ++state.stats.limited;
        return false;
    }
    auto* manager = dynamic_cast<AudioManager*>(audio);
    eng::AudioClip* asset = nullptr;
    if (manager) {
        asset = clip.Clip();
        if (!asset) return false;
        // A cap the clip's owner set (in content) stays.
        if (rule.voices > 0 && asset->MaxVoices() == 0) asset->SetMaxVoices(rule.voices);
    }
    state.lastStart = now;
    state.lastPitch = NextPitch(rule.pitchSpread);
    ++state.stats.played;
    if (manager)
        manager->PlayOneShotAtPitch(clip, AudioManager::CHANNEL_SFX, volume, state.lastPitch);
    else
        audio->PlayOneShotClip(clip.audioClip, clip.volume, volume, AudioManager::CHANNEL_SFX, state.lastPitch);
    SampleVoices();
    return true;
}

float GameSounds::LastPitch(Sound sound) { return Valid(sound) ? s_states[Index(sound)].lastPitch : 1.0f; }

GameSounds::Stats GameSounds::GetStats(Sound sound) { return Valid(sound) ? s_states[Index(sound)].stats : Stats{}; }

int64_t GameSounds::PeakVoices() { return s_peakVoices; }

void GameSounds::SampleVoices() {
    if (eng::AudioSystem* sys = eng::AudioSystem::Current())
        s_peakVoices = std::max(s_peakVoices, static_cast<int64_t>(sys->VoiceCount()));
}

void GameSounds::Reset() {
    s_states = {};
    s_peakVoices = 0;
}

void GameSounds::Report() {
    std::string played, limited;
    for (size_t i = 0; i < static_cast<size_t>(Sound::COUNT); ++i) {
        const std::string key = std::string(i ? "," : "") + "\"" + RULES[i].name + "\":";
        played += key + std::to_string(s_states[i].stats.played);
        limited += key + std::to_string(s_states[i].stats.limited);
    }
    eng::AudioSystem* sys = eng::AudioSystem::Current();
    std::string json = "{\"played\":{" + played + "},\"limited\":{" + limited + "}";
    json += ",\"voices_peak\":" + std::to_string(s_peakVoices);
    json += ",\"voices_max\":" + std::to_string(sys ? sys->MaxVoices() : 0);
    json += ",\"voices_stolen\":" + std::to_string(sys ? sys->StolenVoices() : 0) + "}";
    eng::RunReport::SetJson("sounds", json);
}

}  // namespace ZDAudio
