#pragma once
#include <cstdint>

namespace eng {

/// A handle to one playing sound in the audio system (slot + generation; zero generation is none).
struct AudioVoiceId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const AudioVoiceId&) const = default;
};

}  // namespace eng
