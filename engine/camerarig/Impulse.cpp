/*
 * Keeps the list of running shakes and sums them for a listener. Generate stores an event with its
 * start time and random phases; Sample drops expired events, then computes each remaining one from
 * its age alone. Sampling therefore doesn't advance a shake, and several listeners can read it in
 * the same frame.
 */
#include "engine/camerarig/Impulse.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/base/Time.h"

namespace eng {

void Impulse::Generate(const ImpulseDefinition& def, Vector3 position, Vector3 velocity) {
    // Rejecting these here lets Sample divide by the duration and by the velocity's length.
    if (def.duration <= 0.0f || velocity.SqrMagnitude() <= 0.0f) return;
    Event e;
    e.def = def;
    e.position = position;
    e.velocity = velocity;
    e.start = Time::GameTimeAsDouble();
    // Phases from a private stream: shaking never disturbs the game's random sequence.
    for (float& p : e.phase) {
        // These xorshift steps never turn a nonzero state into zero, where the stream would get
        // stuck.
        s_seed ^= s_seed << 13;
        s_seed ^= s_seed >> 17;
        s_seed ^= s_seed << 5;
        // The top 24 bits fit a float exactly and scale to 0 up to but not including 1, then to an
        // angle within one turn.
        p = float(s_seed >> 8) * (1.0f / 16777216.0f) * 2.0f * Mathf::PI;
    }
    s_events.push_back(e);
}

void Impulse::Purge(double now) {
    // Events from the future belong to an earlier engine run (time restarted): drop them too.
    s_events.erase(std::remove_if(s_events.begin(), s_events.end(),
                                  [now](const Event& e) { return now < e.start || now - e.start >= e.def.duration; }),
                   s_events.end());
}

bool Impulse::Sample(Vector3 listener, Vector3& pos, Vector3& euler) {
    pos = Vector3();
    euler = Vector3();
    const double now = Time::GameTimeAsDouble();
    Purge(now);
    bool any = false;
    for (const Event& e : s_events) {
        float distFade = 1.0f;
        if (e.def.radius > 0.0f) {
            float d = Vector3::Distance(listener, e.position);
            if (d >= e.def.radius) continue;
            distFade = 1.0f - d / e.def.radius;
        }
        const float t = float(now - e.start);
        const float life = 1.0f - t / e.def.duration;
        // Squaring makes the shake fade quickly at first: halfway through its duration life is
        // 0.5, leaving a quarter of the strength. Distance then scales this linearly down to zero
        // at the radius.
        const float envelope = life * life * distFade;
        const float w = 2.0f * Mathf::PI * e.def.frequency * t;
        const float strength = e.velocity.Magnitude();
        const Vector3 dir = e.velocity / strength;
        // Mostly along the impulse's direction, with some sideways wobble so it reads as a shake.
        const float along = std::sin(w + e.phase[0]);
        // The differing rate factors keep the axes from moving in step.
        const Vector3 side(std::sin(w * 1.31f + e.phase[1]), std::sin(w * 0.83f + e.phase[2]), std::sin(w * 1.17f + e.phase[3]));
        pos += (dir * along + side * 0.3f) * (e.def.amplitude * strength * envelope);
        euler += Vector3(std::sin(w * 0.9f + e.phase[4]), std::sin(w * 1.1f + e.phase[5]), along * 0.5f) *
                 (e.def.rotationAmplitude * strength * envelope);
        any = true;
    }
    return any;
}

// Purges first, so shakes that ended since the last sample aren't counted.
int Impulse::ActiveCount() {
    Purge(Time::GameTimeAsDouble());
    return static_cast<int>(s_events.size());
}

void Impulse::Clear() { s_events.clear(); }

}  // namespace eng
