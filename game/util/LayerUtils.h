#pragma once
#include <cstdint>

#include "engine/content/LayerMask.h"

struct LayerUtils {
    /// True when bit (layer mod 32) is set in the mask.
    static bool LayerInMask(int layer, uint32_t mask) {
        int b = ((layer % 32) + 32) % 32;
        return (mask >> b) & 1u;
    }
    static bool LayerInMask(int layer, eng::LayerMask mask) { return LayerInMask(layer, mask.value); }
};
