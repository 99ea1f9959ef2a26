/*
 * Turns a seed of up to 128 bits into a repeatable stream of 32-bit words and shapes those words
 * into doubles, bit fields and bounded indices. The constructor fills the shared state array, and
 * Next refreshes it in bulk whenever the index reaches the end. Every other draw goes through
 * Next, so adding, dropping or reordering a call shifts all later results.
 */
#include "game/towns/TownRandom.h"

namespace towns {

namespace {
constexpr int N = 624;
constexpr int M = 397;
constexpr uint32_t MATRIX_A = 0x9908b0dfu;
constexpr uint32_t UPPER_MASK = 0x80000000u;
constexpr uint32_t LOWER_MASK = 0x7fffffffu;
}  // namespace

void TownRandom::InitGenrand(uint32_t s) {
    m_state[0] = s;
    for (int i = 1; i < N; ++i)
        m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + static_cast<uint32_t>(i);
    m_index = N;
}

TownRandom::TownRandom(uint64_t lo, uint64_t hi) {
    // The seed's 32-bit words, least significant first; zero is the single word 0.
    uint32_t key[4] = {static_cast<uint32_t>(lo), static_cast<uint32_t>(lo >> 32), static_cast<uint32_t>(hi),
                       static_cast<uint32_t>(hi >> 32)};
    int keyLength = 4;
    while (keyLength > 1 && key[keyLength - 1] == 0) --keyLength;

    InitGenrand(19650218u);
    int i = 1, j = 0;
    for (int k = N > keyLength ? N : keyLength; k; --k) {
        m_state[i] = (m_state[i] ^ ((m_state[i - 1] ^ (m_state[i - 1] >> 30)) * 1664525u)) + key[j] +
                     static_cast<uint32_t>(j);
        ++i;
        ++j;
        if (i >= N) {
            // Word 0 takes the last word's value so that i - 1 still reads the latest mixed word
            // after the wrap.
            m_state[0] = m_state[N - 1];
            i = 1;
        }
        if (j >= keyLength) j = 0;
    }
    for (int k = N - 1; k; --k) {
        m_state[i] = (m_state[i] ^ ((m_state[i - 1] ^ (m_state[i - 1] >> 30)) * 1566083941u)) -
                     static_cast<uint32_t>(i);
        ++i;
        if (i >= N) {
            m_state[0] = m_state[N - 1];
            i = 1;
        }
    }
    // Guarantees a state that is not all zero, which would otherwise yield zeros forever.
    m_state[0] = 0x80000000u;
    m_index = N;
}

uint32_t TownRandom::Next() {
    if (m_index >= N) {
        int k = 0;
        for (; k < N - M; ++k) {
            uint32_t y = (m_state[k] & UPPER_MASK) | (m_state[k + 1] & LOWER_MASK);
            m_state[k] = m_state[k + M] ^ (y >> 1) ^ ((y & 1u) ? MATRIX_A : 0u);
        }
        for (; k < N - 1; ++k) {
            uint32_t y = (m_state[k] & UPPER_MASK) | (m_state[k + 1] & LOWER_MASK);
            // The offset is negative: at k = 227 it reads word 0, already refreshed in this pass,
            // so the loops must run in ascending order.
            m_state[k] = m_state[k + (M - N)] ^ (y >> 1) ^ ((y & 1u) ? MATRIX_A : 0u);
        }
        uint32_t y = (m_state[N - 1] & UPPER_MASK) | (m_state[0] & LOWER_MASK);
        m_state[N - 1] = m_state[M - 1] ^ (y >> 1) ^ ((y & 1u) ? MATRIX_A : 0u);
        m_index = 0;
    }
    uint32_t y = m_state[m_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

double TownRandom::Random() {
    // The first draw gives the high 27 bits and the second the low 26; swapping them changes every
    // result.
    uint32_t a = Next() >> 5, b = Next() >> 6;
    return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}

double TownRandom::Uniform(double a, double b) {
    return a + (b - a) * Random();
}

uint32_t TownRandom::GetRandBits(int k) {
    if (k <= 0) return 0;
    // k = 0 has returned by now, since a shift by 32 is undefined.
    return Next() >> (32 - k);
}

uint64_t TownRandom::Below(uint64_t n) {
    if (n == 0) return 0;
    int k = 0;
    // Counts the bits of n itself: n = 5 gives k = 3, so draws of 5 to 7 are retried. Even n = 1
    // consumes draws, until a 0 bit comes.
    for (uint64_t v = n; v; v >>= 1) ++k;
    // The sequences here never ask for more than 32 bits (no town has 2^32 choices).
    uint64_t r = GetRandBits(k);
    while (r >= n) r = GetRandBits(k);
    return r;
}

int64_t TownRandom::Range(int64_t start, int64_t stop) {
    // Range(3, 7) adds 0 to 3 to 3; equal bounds return start without drawing.
    return start + static_cast<int64_t>(Below(static_cast<uint64_t>(stop - start)));
}

}  // namespace towns
