#pragma once
// A handle to one group of an audio mixer: where an audio source sends its sound.
#include <string>

#include "engine/object/Ref.h"

namespace eng {

class AudioMixer;

class AudioMixerGroup {
public:
    AudioMixerGroup() = default;
    AudioMixerGroup(const AudioMixer* mixer, int index);

    /// The mixer, or null once it is gone. Transient.
    AudioMixer* Mixer() const;
    int Index() const { return m_index; }
    bool IsValid() const;
    /// The group's name; empty for an invalid handle.
    std::string Name() const;
    /// Linear gain of the group now, its parents included; 1 for an invalid handle.
    float Gain() const;
    bool operator==(const AudioMixerGroup& o) const;
    bool operator!=(const AudioMixerGroup& o) const { return !(*this == o); }

private:
    Ref<AudioMixer> m_mixer;
    int m_index = -1;
};

}  // namespace eng
