#pragma once
// Camera shakes in flight. Sources add impulses; listeners (the camera brain) read the summed shake
// at their position. Each impulse rises at once and dies away over its duration.
#include <cstdint>
#include <vector>

#include "engine/base/Vector3.h"

namespace eng {

struct ImpulseDefinition {
    float amplitude = 0.3f;          ///< world units of shake at velocity length 1
    float rotationAmplitude = 1.0f;  ///< degrees of shake at velocity length 1
    float frequency = 14.0f;         ///< Hz
    float duration = 0.45f;          ///< seconds until it has died away
    float radius = 0.0f;             ///< listeners further than this from the source feel nothing; 0: everywhere
};

class Impulse {
public:
    /// Starts a shake at `position` along `velocity` (its length scales the strength).
    static void Generate(const ImpulseDefinition& def, Vector3 position, Vector3 velocity);
    /// The shake a listener at `listener` feels now: a position offset and Euler angles in degrees.
    /// False when nothing is shaking.
    static bool Sample(Vector3 listener, Vector3& positionOffset, Vector3& eulerOffset);
    static int ActiveCount();
    static void Clear();

private:
    struct Event {
        ImpulseDefinition def;
        Vector3 position, velocity;
        double start;
        float phase[6];
    };
    static void Purge(double now);
    static inline std::vector<Event> s_events;
    static inline uint32_t s_seed = 0x9e3779b9u;
};

}  // namespace eng
