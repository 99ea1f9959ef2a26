#pragma once
// Small helpers for the audio tests: clips made in code and a source on a fresh object.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/object/GameObject.h"

namespace zdtest {

inline std::unique_ptr<eng::AudioClip> MakeClip(int64_t frames, int frequency = 44100, int channels = 1) {
    return eng::AudioClip::Create("clip", frames, channels, frequency);
}

inline eng::AudioSource* MakeSource(eng::AudioClip* clip, const std::string& name = "source") {
    auto* src = eng::GameObject::Create(name)->AddComponent<eng::AudioSource>();
    src->SetClip(clip);
    return src;
}

inline eng::NullAudioBackend& NullBackend() {
    return dynamic_cast<eng::NullAudioBackend&>(eng::AudioSystem::Current()->Backend());
}

/// The null back end's voices that are playing now (not paused). Transient.
inline std::vector<const eng::NullAudioBackend::VoiceState*> PlayingVoices() {
    std::vector<const eng::NullAudioBackend::VoiceState*> out;
    for (const auto& [id, v] : NullBackend().Voices())
        if (v.playing && !v.paused) out.push_back(&v);
    return out;
}

}  // namespace zdtest
