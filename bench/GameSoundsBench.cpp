// The cost of the town's sound calls in a smash: a frame in which N blocks break and N pieces are
// swallowed asks for N impact sounds and N gulps, over the real sound service, the shipped sound
// list and the null back end, for 300 frames (5 s at 60 frames a second).
//  - BM_SmashFrameSounds/N: through the sounds' rules (a pitch spread, a shortest interval, a
//    voice cap): main-thread microseconds of the 2N calls per frame, of the audio system's own
//    share of the frame, the voices alive at most and the voices started.
//  - BM_SmashFrameOneShotsUnlimited/N: the same asks as plain one-shots (every call starts a
//    voice, the engine's caps steal): what the rules save.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/content/Resources.h"
#include "game/core/Umbrella.h"
#include "game/core/savedata/SaveDataInterface.h"
#include "game/presentation/audio/AudioManager.h"
#include "game/presentation/audio/GameSounds.h"
#include "game/presentation/GameMixerSupport.h"
#include "harness/TestEngine.h"

using namespace ZDAudio;

namespace {

double ThreadUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
}

using Delegate = audiotest::GameMixerDelegate;

constexpr int FRAMES = 300;

void Run(benchmark::State& state, bool rules) {
    const int n = static_cast<int>(state.range(0));
    double callsUs = 0, frameUs = 0, worstCallsUs = 0;
    int64_t started = 0, stolen = 0;
    size_t peak = 0;
    for (auto _ : state) {
        zdtest::TestEngine engine(1.0f / 60.0f);
        ProjectSaveDataInterface project;
        ZDCore::SaveData::SaveDataManager store;
        store.Initialise(&project);
        ZDCore::Umbrella::Instance().InstallCore(std::make_unique<ZDCore::CoreService>(&store));
        Delegate del;
        AudioManager audio;
        audio.Initialise(&del);
        GameSounds::Reset();
        const AudioSoundList* list = del.GetAudioSoundList();
        if (!list) {
            state.SkipWithError("no sound list in the content");
            break;
        }
        // the music plays under it all, as in town
        audio.Play(list->MusicMain, AudioManager::CHANNEL_MUSIC, 0, true, true);
        const AudioClipReference impact{"Audio/BlockBreak", 0.6f, {}};
        eng::AudioSystem* sys = eng::AudioSystem::Current();
        const int64_t stolenBefore = sys->StolenVoices();
        callsUs = frameUs = worstCallsUs = 0;
        started = 0;
        peak = 0;
        for (int f = 0; f < FRAMES; ++f) {
            const double a = ThreadUs();
            for (int i = 0; i < n; ++i) {
                if (rules) {
                    started += GameSounds::Play(GameSounds::Sound::BLOCK_BREAK, impact) ? 1 : 0;
                    started += GameSounds::Play(GameSounds::Sound::RUBBLE_GULP) ? 1 : 0;
                } else {
                    audio.PlayOneShot(impact, AudioManager::CHANNEL_SFX);
                    audio.PlayOneShot(list->RubbleGulp, AudioManager::CHANNEL_SFX);
                    started += 2;
                }
            }
            const double b = ThreadUs();
            engine.Step();
            const double c = ThreadUs();
            callsUs += b - a;
            worstCallsUs = std::max(worstCallsUs, b - a);
            frameUs += c - b;
            peak = std::max(peak, sys->VoiceCount());
        }
        stolen = sys->StolenVoices() - stolenBefore;
        ZDCore::Umbrella::Instance().Reset();
    }
    state.counters["sound_calls_us_per_frame"] = callsUs / FRAMES;
    state.counters["sound_calls_worst_frame_us"] = worstCallsUs;
    state.counters["ns_per_call"] = callsUs * 1000.0 / (double(FRAMES) * 2.0 * n);
    state.counters["frame_after_us"] = frameUs / FRAMES;
    state.counters["voices_started_per_s"] = double(started) * 60.0 / FRAMES;
    state.counters["voices_peak"] = double(peak);
    state.counters["voices_stolen_per_s"] = double(stolen) * 60.0 / FRAMES;
}

void BM_SmashFrameSounds(benchmark::State& state) { Run(state, true); }
void BM_SmashFrameOneShotsUnlimited(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_SmashFrameSounds)->Arg(1)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SmashFrameOneShotsUnlimited)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
