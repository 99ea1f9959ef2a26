#pragma once
#include <vector>

#include "engine/object/Behaviour.h"
#include "game/presentation/audio/AudioClipReference.h"

namespace ZDAudio {

/// Plays configured clips on the effects channel (bound to animation events or controls in content).
class PlayOneShotAudio : public eng::Behaviour {
public:
    void Play();
    void PlayRandom();
    void Reflect(eng::FieldVisitor& v) override;
    AudioClipReference m_audio;
    std::vector<AudioClipReference> m_audioArray;
};

}  // namespace ZDAudio
