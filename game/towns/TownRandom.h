#pragma once
// The towns' random sequence: a Mersenne Twister (MT19937) seeded from an integer by init_by_array
// over the integer's 32-bit words, least significant first, with the draws made in the forms the
// towns have always used (CPython's random module: a 53-bit double from two draws, an index by
// rejection over just enough bits). Keeping exactly these algorithms keeps every town's layout
// byte for byte what it was, on every platform: only integer arithmetic and one exact multiply.
#include <cstddef>
#include <cstdint>

namespace towns {

class TownRandom {
public:
    /// Seeds from the unsigned integer hi * 2^64 + lo.
    explicit TownRandom(uint64_t lo, uint64_t hi = 0);

    /// Uniform in [0, 1): 53 random bits.
    double Random();
    /// a + (b - a) * Random().
    double Uniform(double a, double b);
    /// The top k (0..32) bits of one draw.
    uint32_t GetRandBits(int k);
    /// Uniform in [0, n) for n > 0, by rejection.
    uint64_t Below(uint64_t n);
    /// Uniform in [start, stop) for stop > start.
    int64_t Range(int64_t start, int64_t stop);
    /// An index into a sequence of n > 0 items.
    size_t Choice(size_t n) { return static_cast<size_t>(Below(n)); }

private:
    uint32_t Next();
    void InitGenrand(uint32_t s);

    uint32_t m_state[624];
    int m_index = 625;
};

}  // namespace towns
