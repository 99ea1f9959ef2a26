#include "engine/base/Random.h"

#include <cmath>

namespace eng {

namespace {

// PCG32 (XSH-RR output on a 64-bit LCG): small, fast, and the same sequence on every compiler
// and standard library, which the std distributions do not promise.
constexpr uint64_t PCG_MULTIPLIER = 6364136223846793005ULL;
constexpr uint64_t PCG_INCREMENT = 1442695040888963407ULL;

struct Pcg32 {
    uint64_t state = 0;

    void Seed(uint32_t seed) {
        state = 0;
        Next();
        state += seed;
        Next();
    }
    uint32_t Next() {
        uint64_t old = state;
        state = old * PCG_MULTIPLIER + PCG_INCREMENT;
        auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
};

Pcg32& Generator() {
    static Pcg32 g = [] {
        Pcg32 p;
        p.Seed(0);
        return p;
    }();
    return g;
}

// 24 random bits map exactly onto floats k / (2^24 - 1): both 0 and 1 come out.
constexpr uint32_t VALUE_BITS = 24;
constexpr double VALUE_MAX = static_cast<double>((1u << VALUE_BITS) - 1u);

}  // namespace

void Random::InitState(uint32_t seed) {
    Generator().Seed(seed);
}

uint32_t Random::NextUInt() {
    return Generator().Next();
}

float Random::Value() {
    return static_cast<float>(static_cast<double>(NextUInt() >> (32 - VALUE_BITS)) / VALUE_MAX);
}

float Random::Range(float min, float max) {
    float t = Value();
    float v = min + (max - min) * t;
    // rounding of the lerp must not step outside the requested interval
    float lo = std::fmin(min, max), hi = std::fmax(min, max);
    return Mathf::Clamp(v, lo, hi);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    // rejection keeps every value equally likely (a plain modulo favours the low ones)
    uint32_t limit = static_cast<uint32_t>(-span) % span;  // 2^32 mod span
    uint32_t r;
    do {
        r = NextUInt();
    } while (r < limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        Vector3 p = InsideUnitSphere();
        float sq = p.SqrMagnitude();
        // near the centre the direction is dominated by rounding
        if (sq > 1e-4f) return p / std::sqrt(sq);
    }
}

}  // namespace eng
