#pragma once
#include <cstdint>
#include <string_view>

#include "engine/anim/StateNameHash.h"

namespace eng {

/// A snapshot of the state a layer plays (or fades to). Zero hashes when there is none.
struct AnimatorStateInfo {
    int32_t shortNameHash = 0;  ///< hash of the state's name
    int32_t fullPathHash = 0;   ///< hash of "Layer.State"
    /// 0 at the start of the state, 1 at the end of one pass; keeps growing after that (for a
    /// looping state the whole part counts the passes done).
    float normalizedTime = 0;
    float length = 0;  ///< seconds of one pass at the state's speed
    float speed = 1;
    bool loop = false;
    /// Whether the state has a clip, and that clip's length in seconds. A state without a clip
    /// keeps time as if its pass were one second long.
    bool hasClip = false;
    float clipLength = 0;

    bool IsName(std::string_view name) const {
        const int32_t h = StateNameHash(name);
        return h == shortNameHash || h == fullPathHash;
    }
};

}  // namespace eng
