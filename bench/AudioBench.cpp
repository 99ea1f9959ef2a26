// The audio system's share of a frame: advancing every voice's clock and handing gains to the
// back end, with 0, 32 and 256 voices on the null back end (sources on a mixer group, half of
// them looping music-length clips, half short one-shots that end and restart).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Engine.h"

using namespace eng;

namespace {

void BM_AudioFrame(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    EngineConfig config;
    config.headless = true;
    Engine engine(config);
    auto music = AudioClip::Create("music", 44100 * 60, 2, 44100);
    auto click = AudioClip::Create("click", 4410, 1, 22050);
    AudioMixer mixer;
    mixer.AddGroup("Master");
    int sfx = mixer.AddGroup("SFX", "Master", -3.0f);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < voices; ++i) {
        auto* src = GameObject::Create("src")->AddComponent<AudioSource>();
        src->SetOutputAudioMixerGroup(mixer.Group(sfx));
        src->SetClip(i % 2 ? click.get() : music.get());
        src->SetLoop(i % 2 == 0);
        src->Play();
        sources.push_back(src);
    }
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        for (size_t i = 1; i < sources.size(); i += 2)
            if (!sources[i]->IsPlaying()) sources[i]->Play();
    }
    state.counters["voices"] = static_cast<double>(AudioSystem::Current()->VoiceCount());
}
BENCHMARK(BM_AudioFrame)->Arg(0)->Arg(32)->Arg(256);

}  // namespace
