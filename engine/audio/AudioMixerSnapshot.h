#pragma once
// A handle to one snapshot of an audio mixer: a stored set of group volumes.
#include <string>

#include "engine/object/Ref.h"

namespace eng {

class AudioMixer;

class AudioMixerSnapshot {
public:
    AudioMixerSnapshot() = default;
    AudioMixerSnapshot(const AudioMixer* mixer, int index);

    /// Moves the mixer's group volumes to this snapshot's over `seconds` (0: at once).
    void TransitionTo(float seconds) const;
    AudioMixer* Mixer() const;
    int Index() const { return m_index; }
    bool IsValid() const;
    std::string Name() const;
    bool operator==(const AudioMixerSnapshot& o) const;
    bool operator!=(const AudioMixerSnapshot& o) const { return !(*this == o); }

private:
    Ref<AudioMixer> m_mixer;
    int m_index = -1;
};

}  // namespace eng
