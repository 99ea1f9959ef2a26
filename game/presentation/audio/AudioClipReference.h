#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/object/Reflect.h"

namespace ZDAudio {

/// A clip by resource path ("Audio/ButtonPositive") with the volume it plays at.
struct AudioClipReference {
    std::string audioClip;
    float volume = 1.0f;
    eng::Ref<eng::AudioClip> clip;  ///< a clip made in code; wins over the path

    /// The clip, or null when there is none (no path, no such file, or no audio system).
    eng::AudioClip* Clip() const {
        if (eng::AudioClip* c = clip.Get()) return c;
        if (audioClip.empty()) return nullptr;
        eng::AudioSystem* sys = eng::AudioSystem::Current();
        return sys ? sys->LoadClip(audioClip) : nullptr;
    }
    bool HasClip() const { return Clip() != nullptr; }
    void Reflect(eng::FieldVisitor& v) {
        v.Field("audioClip", audioClip);
        v.Field("volume", volume);
    }
};

}  // namespace ZDAudio
