// zd_gensounds OUT_DIR: writes the game's synthesised sound effects and music loops as 16-bit PCM
// mono 44.1 kHz WAVE files named after the sounds (ButtonPositive.wav, MusicMain.wav, ...).
//
// The output must be the same bytes on every platform, compiler and optimisation level, because the
// committed masters in tools/sounds/wav are checked against a fresh run. So the synthesis is integer
// arithmetic only: phases are 32-bit turns, samples Q15, gains and envelopes Q16/Q30, the sine is an
// integer polynomial, the noise a 32-bit xorshift seeded per sound. Right shifts of negative values
// are arithmetic (guaranteed since C++20); no modulo or division is taken of a negative value where
// the rounding direction would matter.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int32_t RATE = 44100;
constexpr int32_t ONE15 = 32768;         // full scale of a voice sample
constexpr int64_t ONE30 = int64_t{1} << 30;

// Peak levels after normalisation: -6 dBFS for effects, lower for the music beds.
constexpr int32_t PEAK_EFFECT = 16423;     // -6 dBFS
constexpr int32_t PEAK_REPEATED = 11627;   // -9 dBFS: blips played many times a second
constexpr int32_t PEAK_MUSIC_MAIN = 11627; // -9 dBFS
constexpr int32_t PEAK_MUSIC_MENU = 9235;  // -11 dBFS

constexpr int32_t Ms(int32_t ms) { return static_cast<int32_t>(int64_t{ms} * RATE / 1000); }
// A Q16 fraction num/den (gains, damping, modulation depth).
constexpr int32_t Q16(int32_t num, int32_t den) { return static_cast<int32_t>((int64_t{num} << 16) / den); }
// Pitch in 1/256 semitone, MIDI numbering (60 = C4).
constexpr int32_t P(int32_t midi) { return midi * 256; }

using Buffer = std::vector<int32_t>;

// ---------------------------------------------------------------- oscillators

// sin of a phase (a full turn = 2^32) in Q15: a ninth-order odd polynomial on the first quadrant
// (error below 4e-6), folded by symmetry.
int32_t Sin(uint32_t phase) {
    constexpr int64_t C1 = 1686629713, C3 = -693598668, C5 = 85569306, C7 = -5026995, C9 = 172272;
    const uint32_t quadrant = phase >> 30;
    int64_t x = phase & 0x3FFFFFFFu;
    if (quadrant & 1u) x = ONE30 - x;
    const int64_t x2 = (x * x) >> 30;
    int64_t r = C9;
    r = C7 + ((r * x2) >> 30);
    r = C5 + ((r * x2) >> 30);
    r = C3 + ((r * x2) >> 30);
    r = C1 + ((r * x2) >> 30);
    r = (r * x) >> 30;
    int32_t v = static_cast<int32_t>((r + (1 << 14)) >> 15);
    if (v > 32767) v = 32767;
    return (quadrant & 2u) ? -v : v;
}

// Triangle in phase with the sine (0 at phase 0, rising).
int32_t Tri(uint32_t phase) {
    const int32_t u = static_cast<int32_t>((phase + 0x40000000u) >> 16);
    return u < 32768 ? 2 * u - 32768 : 98304 - 2 * u;
}

// Polynomial band-limited step residual (Q15) for a discontinuity at phase 0 of height 2.
int32_t Blep(uint32_t t, uint32_t dt) {
    if (dt == 0) return 0;
    if (t < dt) {
        const int64_t x = (static_cast<int64_t>(t) << 15) / dt;
        return static_cast<int32_t>(2 * x - ((x * x) >> 15) - ONE15);
    }
    if (t > 0xFFFFFFFFu - dt) {
        const int64_t d = (int64_t{1} << 32) - t;
        const int64_t x = ONE15 - (d << 15) / dt;
        return static_cast<int32_t>((x * x) >> 15);
    }
    return 0;
}

int32_t Saw(uint32_t phase, uint32_t inc) {
    return static_cast<int32_t>(phase >> 16) - ONE15 - Blep(phase, inc);
}

int32_t Pulse(uint32_t phase, uint32_t inc, uint32_t duty) {
    const int32_t naive = phase < duty ? ONE15 : -ONE15;
    return naive + Blep(phase, inc) - Blep(phase - duty, inc);
}

struct Rng {
    uint32_t state;
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Uniform in [lo, hi] (the modulo bias is irrelevant here).
    int32_t Range(int32_t lo, int32_t hi) {
        return lo + static_cast<int32_t>(Next() % static_cast<uint32_t>(hi - lo + 1));
    }
    int32_t Noise() { return static_cast<int32_t>(Next() >> 16) - ONE15; }
};

// Octave 4 (C4..B4) in millihertz, equal temperament from A4 = 440 Hz.
constexpr uint32_t OCTAVE4_MHZ[12] = {261626, 277183, 293665, 311127, 329628, 349228,
                                      369994, 391995, 415305, 440000, 466164, 493883};

// Phase increment of a MIDI note (0..119).
uint32_t MidiInc(int32_t midi) {
    if (midi < 0) midi = 0;
    if (midi > 119) midi = 119;
    const int32_t octave = midi / 12 - 1;
    // 8 extra fraction bits so that low octaves keep their precision.
    const uint64_t hi = (uint64_t{OCTAVE4_MHZ[midi % 12]} << 40) / (uint64_t{RATE} * 1000u);
    if (octave >= 4) return static_cast<uint32_t>((hi << (octave - 4)) >> 8);
    return static_cast<uint32_t>(hi >> (4 - octave + 8));
}

// Phase increment of a pitch in 1/256 semitone (linear between semitones: < 0.05% off).
uint32_t PitchInc(int32_t pitch) {
    if (pitch < 0) pitch = 0;
    const int32_t semi = pitch >> 8, frac = pitch & 255;
    const int64_t a = MidiInc(semi), b = MidiInc(semi + 1);
    return static_cast<uint32_t>(a + (((b - a) * frac) >> 8));
}

uint32_t MilliHzInc(int32_t mhz) { return static_cast<uint32_t>((uint64_t(mhz) << 32) / (uint64_t{RATE} * 1000u)); }

// Per-sample factor of an exponential decay with time constant `tau` samples (1 - 1/tau, Q30).
int64_t DecayFactor(int32_t tau) { return tau > 0 ? ONE30 - ONE30 / tau : ONE30; }

// ---------------------------------------------------------------- the voice

enum class Wave : uint8_t { Sine, Triangle, Saw, Pulse, Noise };
enum class Filter : uint8_t { None, LowPass, BandPass, HighPass };

// One note of one instrument. Times are in samples; the amplitude envelope is a linear attack, an
// exponential decay towards `sustain`, and a linear release over the last `release` samples that
// ends exactly at zero, so no note starts or stops with a click.
struct Voice {
    Wave wave = Wave::Sine;
    uint32_t duty = 0x80000000u;  // pulse width, of a full turn
    int32_t pitch = P(69);
    int32_t pitchEnd = 0;         // glide target, reached after `glide` samples
    int32_t glide = 0;            // 0: no glide
    int32_t vibDepth = 0;         // pitch units (1/256 semitone)
    int32_t vibRate = 5500;       // millihertz
    int32_t vibDelay = 0;         // the vibrato fades in over this time
    int32_t fmNum = 1, fmDen = 1; // sine only: modulator frequency ratio
    int32_t fmIndex = 0;          // phase-modulation depth, Q16 of a turn
    int32_t fmDecay = 0;          // time constant of the depth (0: constant)
    Filter filter = Filter::None;
    int32_t cutoff = 8000;        // Hz, at the note's start
    int32_t cutoffEnd = -1;       // Hz the cutoff decays towards (-1: fixed)
    int32_t cutoffDecay = 0;
    int32_t damping = Q16(1, 1);  // 1/Q of the filter
    int32_t attack = Ms(2);
    int32_t decay = 0;            // time constant (0: hold at full level)
    int32_t sustain = 0;          // Q16
    int32_t release = Ms(10);
    int32_t length = Ms(100);
    int32_t level = Q16(1, 1);
    uint32_t seed = 1;            // noise
};

// Adds the voice to `out` from sample `start`; with `wrap` the note continues from the start of the
// buffer (music loops), otherwise it is cut at the buffer's end.
void Render(const Voice& v, Buffer& out, int64_t start, bool wrap) {
    const int64_t size = static_cast<int64_t>(out.size());
    if (size == 0 || start < 0) return;
    Rng rng{v.seed != 0 ? v.seed : 1u};
    uint32_t phase = 0, modPhase = 0, vibPhase = 0;
    const uint32_t vibInc = MilliHzInc(v.vibRate);
    const int64_t sustain = int64_t{v.sustain} << 14;
    const int64_t envK = DecayFactor(v.decay), fmK = DecayFactor(v.fmDecay), cutK = DecayFactor(v.cutoffDecay);
    int64_t env = ONE30, fmEnv = ONE30, cutEnv = ONE30;
    int64_t low = 0, band = 0;
    for (int32_t n = 0; n < v.length; ++n) {
        int64_t pos = start + n;
        if (pos >= size) {
            if (!wrap) break;
            pos %= size;
        }
        int32_t pitch = v.pitch;
        if (v.glide > 0) pitch = n < v.glide ? v.pitch + static_cast<int32_t>(int64_t{v.pitchEnd - v.pitch} * n / v.glide) : v.pitchEnd;
        if (v.vibDepth != 0) {
            const int64_t depth = n < v.vibDelay ? int64_t{v.vibDepth} * n / v.vibDelay : v.vibDepth;
            pitch += static_cast<int32_t>((depth * Sin(vibPhase)) >> 15);
            vibPhase += vibInc;
        }
        const uint32_t inc = PitchInc(pitch);

        int32_t s = 0;
        switch (v.wave) {
        case Wave::Sine: {
            uint32_t pm = 0;
            if (v.fmIndex != 0) {
                const int64_t depth = (int64_t{v.fmIndex} * fmEnv) >> 30;
                pm = static_cast<uint32_t>(Sin(modPhase) * depth * 2);
                modPhase += static_cast<uint32_t>(uint64_t{inc} * static_cast<uint32_t>(v.fmNum) / static_cast<uint32_t>(v.fmDen));
                fmEnv = (fmEnv * fmK) >> 30;
            }
            s = Sin(phase + pm);
            break;
        }
        case Wave::Triangle: s = Tri(phase); break;
        case Wave::Saw: s = Saw(phase, inc); break;
        case Wave::Pulse: s = Pulse(phase, inc, v.duty); break;
        case Wave::Noise: s = rng.Noise(); break;
        }
        phase += inc;

        if (v.filter != Filter::None) {
            int64_t cutoff = v.cutoff;
            if (v.cutoffEnd >= 0) {
                cutoff = v.cutoffEnd + ((int64_t{v.cutoff - v.cutoffEnd} * cutEnv) >> 30);
                cutEnv = (cutEnv * cutK) >> 30;
            }
            if (cutoff < 20) cutoff = 20;
            if (cutoff > 16000) cutoff = 16000;
            // Chamberlin state-variable filter run twice per sample (stable up to ~RATE/4).
            const int64_t f = 4 * int64_t{Sin(static_cast<uint32_t>((cutoff << 30) / RATE))};
            int64_t high = 0;
            for (int k = 0; k < 2; ++k) {
                low += (f * band) >> 16;
                high = s - low - ((v.damping * band) >> 16);
                band += (f * high) >> 16;
            }
            s = static_cast<int32_t>(v.filter == Filter::LowPass ? low : v.filter == Filter::BandPass ? band : high);
        }

        int64_t amp;
        if (n < v.attack) {
            amp = (int64_t{n} << 30) / v.attack;
        } else {
            amp = env;
            env = sustain + (((env - sustain) * envK) >> 30);
        }
        if (n >= v.length - v.release) amp = amp * (v.length - n) / v.release;
        const int64_t value = (((int64_t{s} * amp) >> 30) * v.level) >> 16;
        out[static_cast<size_t>(pos)] += static_cast<int32_t>(value);
    }
}

// ---------------------------------------------------------------- buses and finishing

void MixInto(Buffer& dst, const Buffer& src, int32_t gain) {
    for (size_t i = 0; i < dst.size() && i < src.size(); ++i)
        dst[i] += static_cast<int32_t>((int64_t{src[i]} * gain) >> 16);
}

// Feedback echo over a loop: the line runs round the buffer twice, so the end of the loop echoes
// into its start exactly as it will when the loop repeats.
void LoopEcho(Buffer& b, int64_t delay, int32_t feedback, int32_t wet) {
    const int64_t n = static_cast<int64_t>(b.size());
    if (n == 0 || delay <= 0 || delay >= n) return;
    std::vector<int64_t> line(b.size(), 0);
    for (int pass = 0; pass < 2; ++pass)
        for (int64_t i = 0; i < n; ++i)
            line[i] = b[i] + ((line[(i - delay + n) % n] * feedback) >> 16);
    for (int64_t i = 0; i < n; ++i) b[i] += static_cast<int32_t>((line[(i - delay + n) % n] * wet) >> 16);
}

// One-pole DC blocker (corner about 25 Hz). On a loop it runs round twice so that the seam is
// continuous.
void DcBlock(Buffer& b, bool loop) {
    constexpr int64_t R = 65303;  // pole 1 - 2*pi*25/44100, Q16
    const size_t n = b.size();
    if (n == 0) return;
    int64_t x1 = loop ? b[n - 1] : 0, y1 = 0;
    Buffer out(n);
    for (int pass = 0; pass < (loop ? 2 : 1); ++pass) {
        for (size_t i = 0; i < n; ++i) {
            const int64_t x = b[i];
            const int64_t y = x - x1 + ((R * y1 + (1 << 15)) >> 16);
            x1 = x;
            y1 = y;
            out[i] = static_cast<int32_t>(y);
        }
    }
    b.swap(out);
}

// Linear fades over the first and last samples; the first and last sample end up exactly 0.
void FadeEdges(Buffer& b, int32_t in, int32_t out) {
    const int64_t n = static_cast<int64_t>(b.size());
    for (int64_t i = 0; i < in && i < n; ++i) b[i] = static_cast<int32_t>(int64_t{b[i]} * i / in);
    for (int64_t i = 0; i < out && i < n; ++i) {
        const int64_t k = n - 1 - i;
        b[k] = static_cast<int32_t>(int64_t{b[k]} * i / out);
    }
}

std::vector<int16_t> Normalise(const Buffer& b, int32_t peak) {
    int64_t max = 0;
    for (int32_t s : b) max = s < 0 ? (-int64_t{s} > max ? -int64_t{s} : max) : (s > max ? s : max);
    std::vector<int16_t> out(b.size(), 0);
    if (max == 0) return out;
    for (size_t i = 0; i < b.size(); ++i) {
        const int64_t num = int64_t{b[i]} * peak;
        int64_t v = num >= 0 ? (num + max / 2) / max : -((-num + max / 2) / max);
        if (v > 32767) v = 32767;
        if (v < -32767) v = -32767;
        out[i] = static_cast<int16_t>(v);
    }
    return out;
}

std::vector<int16_t> FinishEffect(Buffer b, int32_t peak = PEAK_EFFECT) {
    DcBlock(b, false);
    FadeEdges(b, 16, Ms(8));
    return Normalise(b, peak);
}

std::vector<int16_t> FinishLoop(Buffer b, int32_t peak) {
    DcBlock(b, true);
    return Normalise(b, peak);
}

// ---------------------------------------------------------------- instruments

// A bell or chime: phase-modulated sine whose brightness fades faster than its level.
Voice Bell(int32_t pitch, int32_t length, int32_t ratioNum, int32_t ratioDen, int32_t index, int32_t level) {
    Voice v;
    v.pitch = pitch;
    v.fmNum = ratioNum;
    v.fmDen = ratioDen;
    v.fmIndex = index;
    v.fmDecay = Ms(70);
    v.attack = Ms(2);
    v.decay = Ms(160);
    v.release = length / 4;
    v.length = length;
    v.level = level;
    return v;
}

// A short chip-style square note through a closing low-pass (coins, arpeggios).
Voice Chip(int32_t pitch, int32_t length, int32_t level) {
    Voice v;
    v.wave = Wave::Pulse;
    v.pitch = pitch;
    v.filter = Filter::LowPass;
    v.cutoff = 6000;
    v.cutoffEnd = 1800;
    v.cutoffDecay = Ms(90);
    v.damping = Q16(9, 10);
    v.attack = Ms(1);
    v.decay = Ms(90);
    v.release = length / 3;
    v.length = length;
    v.level = level;
    return v;
}

// A band-passed noise grain (clicks, crackles, claps).
Voice Grain(int32_t cutoff, int32_t damping, int32_t decay, int32_t length, int32_t level, uint32_t seed) {
    Voice v;
    v.wave = Wave::Noise;
    v.filter = Filter::BandPass;
    v.cutoff = cutoff;
    v.damping = damping;
    v.attack = 8;
    v.decay = decay;
    v.release = length / 2;
    v.length = length;
    v.level = level;
    v.seed = seed;
    return v;
}

// A sine with a falling pitch: kick drums, thumps.
Voice Thump(int32_t from, int32_t to, int32_t glide, int32_t decay, int32_t length, int32_t level) {
    Voice v;
    v.pitch = from;
    v.pitchEnd = to;
    v.glide = glide;
    v.attack = 12;
    v.decay = decay;
    v.release = length / 3;
    v.length = length;
    v.level = level;
    return v;
}

// ---------------------------------------------------------------- the effects

std::vector<int16_t> Example() {
    Buffer b(Ms(350), 0);
    Render(Bell(P(81), Ms(340), 2, 1, Q16(10, 100), Q16(1, 1)), b, 0, false);
    Render(Bell(P(93), Ms(200), 2, 1, Q16(5, 100), Q16(25, 100)), b, 0, false);
    return FinishEffect(b);
}

// Bright two-step rise: C6 then G6.
std::vector<int16_t> ButtonPositive() {
    Buffer b(Ms(190), 0);
    Voice a = Bell(P(84), Ms(75), 1, 1, Q16(14, 100), Q16(8, 10));
    a.decay = Ms(45);
    a.sustain = Q16(3, 10);
    a.release = Ms(25);
    Render(a, b, 0, false);
    Voice c = Bell(P(91), Ms(130), 1, 1, Q16(14, 100), Q16(1, 1));
    c.decay = Ms(55);
    c.release = Ms(50);
    Render(c, b, Ms(55), false);
    Voice body = c;
    body.wave = Wave::Triangle;
    body.pitch = P(79);
    body.level = Q16(3, 10);
    Render(body, b, Ms(55), false);
    return FinishEffect(b);
}

// Soft falling "nope": a hollow square, the second note bending down.
std::vector<int16_t> ButtonNegative() {
    Buffer b(Ms(250), 0);
    Voice a;
    a.wave = Wave::Pulse;
    a.pitch = P(67);
    a.filter = Filter::LowPass;
    a.cutoff = 1800;
    a.cutoffEnd = 900;
    a.cutoffDecay = Ms(60);
    a.attack = Ms(3);
    a.decay = Ms(60);
    a.sustain = Q16(4, 10);
    a.release = Ms(25);
    a.length = Ms(90);
    Render(a, b, 0, false);
    Voice c = a;
    c.pitch = P(63);
    c.pitchEnd = P(60);
    c.glide = Ms(140);
    c.cutoffEnd = 600;
    c.decay = Ms(80);
    c.release = Ms(60);
    c.length = Ms(150);
    Render(c, b, Ms(90), false);
    return FinishEffect(b);
}

// Small wooden pop for repeated or automatic presses.
std::vector<int16_t> AutoButton() {
    Buffer b(Ms(90), 0);
    Voice pop = Thump(P(86), P(76), Ms(25), Ms(18), Ms(80), Q16(1, 1));
    pop.attack = 20;
    Render(pop, b, 0, false);
    Render(Grain(4000, Q16(6, 10), Ms(2), Ms(10), Q16(3, 10), 7u), b, 0, false);
    return FinishEffect(b, PEAK_REPEATED);
}

// Rising C major arpeggio with a sparkle on top.
std::vector<int16_t> UpgradeButton() {
    Buffer b(Ms(560), 0);
    const int32_t notes[5] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) {
        const int32_t length = i == 4 ? Ms(300) : Ms(200);
        Voice v = Chip(P(notes[i]), length, Q16(6, 10));
        v.duty = 0x40000000u;
        v.sustain = Q16(25, 100);
        Render(v, b, Ms(55) * i, false);
        Render(Bell(P(notes[i] + 12), length, 2, 1, Q16(4, 100), Q16(2, 10)), b, Ms(55) * i, false);
    }
    Render(Bell(P(96), Ms(260), 7, 2, Q16(5, 100), Q16(3, 10)), b, Ms(280), false);
    Render(Bell(P(100), Ms(220), 7, 2, Q16(5, 100), Q16(2, 10)), b, Ms(320), false);
    return FinishEffect(b);
}

// One syllable of cartoon speech; played repeatedly while a text types out.
std::vector<int16_t> Talk() {
    Buffer b(Ms(70), 0);
    Voice v;
    v.wave = Wave::Pulse;
    v.duty = 0x5A000000u;
    v.pitch = P(74);
    v.pitchEnd = P(72);
    v.glide = Ms(60);
    v.filter = Filter::LowPass;
    v.cutoff = 3200;
    v.damping = Q16(7, 10);
    v.attack = Ms(4);
    v.release = Ms(28);
    v.length = Ms(66);
    Render(v, b, 0, false);
    Voice formant = v;
    formant.wave = Wave::Saw;
    formant.filter = Filter::BandPass;
    formant.cutoff = 1100;
    formant.damping = Q16(45, 100);
    formant.level = Q16(5, 10);
    Render(formant, b, 0, false);
    return FinishEffect(b, PEAK_REPEATED);
}

// Little fanfare: C5 E5 G5 up to a held C6 with vibrato over a chord.
std::vector<int16_t> NewRecord() {
    Buffer b(Ms(590), 0);
    auto brass = [](int32_t pitch, int32_t length, int32_t level) {
        Voice v;
        v.wave = Wave::Saw;
        v.pitch = pitch;
        v.filter = Filter::LowPass;
        v.cutoff = 4200;
        v.cutoffEnd = 1600;
        v.cutoffDecay = Ms(120);
        v.damping = Q16(9, 10);
        v.attack = Ms(6);
        v.decay = Ms(150);
        v.sustain = Q16(6, 10);
        v.release = length / 3;
        v.length = length;
        v.level = level;
        return v;
    };
    const int32_t steps[3] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) Render(brass(P(steps[i]), Ms(95), Q16(7, 10)), b, Ms(70) * i, false);
    Voice top = brass(P(84), Ms(375), Q16(8, 10));
    top.vibDepth = 70;
    top.vibRate = 6500;
    top.vibDelay = Ms(120);
    Render(top, b, Ms(210), false);
    Render(brass(P(76), Ms(375), Q16(35, 100)), b, Ms(210), false);
    Render(brass(P(79), Ms(375), Q16(35, 100)), b, Ms(210), false);
    Render(Bell(P(96), Ms(300), 7, 2, Q16(4, 100), Q16(3, 10)), b, Ms(215), false);
    return FinishEffect(b);
}

// One "ka-ching" coin: a short B-ish note stepping up a fourth.
void Coin(Buffer& b, int32_t start, int32_t base, int32_t level) {
    Render(Chip(P(base), Ms(60), level), b, start, false);
    Voice up = Chip(P(base + 5), Ms(220), level);
    up.decay = Ms(80);
    Render(up, b, start + Ms(55), false);
}

std::vector<int16_t> PrizeBoxCoins() {
    Buffer b(Ms(500), 0);
    Coin(b, 0, 83, Q16(6, 10));
    Coin(b, Ms(100), 87, Q16(6, 10));
    Coin(b, Ms(200), 90, Q16(7, 10));
    return FinishEffect(b);
}

// Big reward: a low boom, a fast rising bell arpeggio and random high glints.
std::vector<int16_t> PrizeBoxTopReward() {
    Buffer b(Ms(590), 0);
    Render(Thump(P(45), P(33), Ms(60), Ms(150), Ms(420), Q16(7, 10)), b, 0, false);
    const int32_t notes[6] = {72, 79, 84, 88, 91, 96};
    for (int i = 0; i < 6; ++i) {
        const int32_t start = Ms(40) * i;
        Voice v = Bell(P(notes[i]), Ms(585) - start, 2, 1, Q16(10, 100), Q16(45, 100));
        v.decay = Ms(250);
        v.release = Ms(90);
        Render(v, b, start, false);
    }
    Rng rng{0x5EEDu};
    const int32_t glints[6] = {96, 98, 100, 103, 105, 108};
    for (int i = 0; i < 10; ++i) {
        Voice g = Bell(P(glints[rng.Range(0, 5)]), Ms(100), 1, 1, 0, Q16(15, 100));
        g.decay = Ms(30);
        Render(g, b, rng.Range(Ms(150), Ms(470)), false);
    }
    return FinishEffect(b);
}

// Click-clack of a key turning, then a rising chime.
std::vector<int16_t> PrizeBoxKeyUnlocked() {
    Buffer b(Ms(460), 0);
    Render(Grain(3500, Q16(3, 10), Ms(4), Ms(15), Q16(8, 10), 11u), b, 0, false);
    Render(Bell(P(96), Ms(15), 1, 1, 0, Q16(3, 10)), b, 0, false);
    Render(Grain(2500, Q16(3, 10), Ms(5), Ms(18), Q16(8, 10), 12u), b, Ms(70), false);
    Render(Bell(P(91), Ms(18), 1, 1, 0, Q16(3, 10)), b, Ms(70), false);
    Voice low = Bell(P(81), Ms(300), 7, 2, Q16(6, 100), Q16(6, 10));
    low.decay = Ms(200);
    Render(low, b, Ms(120), false);
    Voice high = Bell(P(88), Ms(255), 7, 2, Q16(6, 100), Q16(7, 10));
    high.decay = Ms(200);
    Render(high, b, Ms(200), false);
    return FinishEffect(b);
}

// A bright "ding!" of two inharmonic bells a fifth apart over a soft thunk.
std::vector<int16_t> ProgressRewardTargetHit() {
    Buffer b(Ms(500), 0);
    Render(Thump(P(55), P(43), Ms(40), Ms(40), Ms(100), Q16(4, 10)), b, 0, false);
    Voice one = Bell(P(91), Ms(490), 7, 5, Q16(8, 100), Q16(6, 10));
    one.decay = Ms(220);
    one.fmDecay = Ms(60);
    one.release = Ms(90);
    Render(one, b, 0, false);
    Voice two = one;
    two.pitch = P(98);
    two.length = Ms(450);
    two.level = Q16(45, 100);
    Render(two, b, Ms(45), false);
    Voice body = Bell(P(79), Ms(400), 1, 1, 0, Q16(3, 10));
    body.decay = Ms(150);
    Render(body, b, 0, false);
    return FinishEffect(b);
}

// A block breaking: a thump, a darkening noise crunch and crackles.
std::vector<int16_t> BlockBreak() {
    Buffer b(Ms(400), 0);
    Render(Thump(P(43), P(31), Ms(50), Ms(70), Ms(250), Q16(8, 10)), b, 0, false);
    Voice crunch;
    crunch.wave = Wave::Noise;
    crunch.filter = Filter::LowPass;
    crunch.cutoff = 7000;
    crunch.cutoffEnd = 500;
    crunch.cutoffDecay = Ms(60);
    crunch.damping = Q16(12, 10);
    crunch.attack = Ms(1);
    crunch.decay = Ms(80);
    crunch.release = Ms(60);
    crunch.length = Ms(380);
    crunch.level = Q16(9, 10);
    crunch.seed = 21u;
    Render(crunch, b, 0, false);
    Rng rng{0xB10Cu};
    for (int i = 0; i < 16; ++i) {
        // crackles bunch up near the start
        const int32_t r = rng.Range(0, 260);
        const int32_t start = Ms(r * r / 260);
        // one draw per statement: the order of evaluation of arguments is unspecified
        const int32_t level = Q16(rng.Range(30, 60), 100);
        const int32_t centre = rng.Range(1500, 5000);
        const uint32_t seed = rng.Next() | 1u;
        Render(Grain(centre, Q16(4, 10), Ms(4), Ms(12), level, seed), b, start, false);
    }
    return FinishEffect(b);
}

// Swallowing rubble: a throaty "glu" with an opening formant, then a bubbly "lp".
std::vector<int16_t> RubbleGulp() {
    Buffer b(Ms(300), 0);
    Voice gu;
    gu.wave = Wave::Pulse;
    gu.duty = 0x4C000000u;
    gu.pitch = P(45);
    gu.pitchEnd = P(40);
    gu.glide = Ms(120);
    gu.filter = Filter::BandPass;
    gu.cutoff = 350;
    gu.cutoffEnd = 1200;
    gu.cutoffDecay = Ms(60);
    gu.damping = Q16(35, 100);
    gu.attack = Ms(15);
    gu.decay = Ms(80);
    gu.sustain = Q16(2, 10);
    gu.release = Ms(40);
    gu.length = Ms(160);
    gu.level = Q16(9, 10);
    Render(gu, b, 0, false);
    Voice lp;
    lp.pitch = P(62);
    lp.pitchEnd = P(79);
    lp.glide = Ms(45);
    lp.attack = Ms(3);
    lp.decay = Ms(40);
    lp.release = Ms(30);
    lp.length = Ms(110);
    lp.level = Q16(7, 10);
    Render(lp, b, Ms(150), false);
    return FinishEffect(b);
}

// Coins pouring out: a fast stream of random high coin blips that thins out.
std::vector<int16_t> CoinCascade() {
    Buffer b(Ms(590), 0);
    Rng rng{0xC015u};
    const int32_t notes[7] = {83, 86, 88, 90, 91, 93, 95};
    int32_t t = 0;
    for (int i = 0; t + Ms(90) <= Ms(585); ++i) {
        Voice v = Chip(P(notes[rng.Range(0, 6)]), Ms(90), Q16(55 - i, 100));
        v.pitchEnd = v.pitch + P(2);
        v.glide = Ms(10);
        v.decay = Ms(35);
        v.release = Ms(30);
        Render(v, b, t, false);
        t += rng.Range(Ms(22), Ms(36));
    }
    return FinishEffect(b);
}

// One step of a counting tally; short enough to repeat many times a second.
std::vector<int16_t> TallyTick() {
    Buffer b(Ms(40), 0);
    Voice v = Bell(P(93), Ms(35), 2, 1, Q16(5, 100), Q16(1, 1));
    v.attack = 20;
    v.decay = Ms(8);
    v.release = Ms(12);
    Render(v, b, 0, false);
    Voice click = Grain(5000, Q16(8, 10), Ms(1), Ms(6), Q16(25, 100), 31u);
    click.filter = Filter::HighPass;
    Render(click, b, 0, false);
    return FinishEffect(b, PEAK_REPEATED);
}

// Two hand claps: each a quick flurry of noise bursts and a short room tail.
std::vector<int16_t> ShopClap() {
    Buffer b(Ms(400), 0);
    for (int c = 0; c < 2; ++c) {
        const int32_t at = Ms(190) * c;
        const int32_t centre = c == 0 ? 1300 : 1450;
        for (int k = 0; k < 3; ++k)
            Render(Grain(centre, Q16(7, 10), Ms(3), Ms(10), Q16(8, 10), 40u + 3u * c + k), b, at + Ms(9) * k, false);
        Voice tail = Grain(centre - 200, Q16(8, 10), Ms(45), Ms(160), Q16(7, 10), 50u + c);
        tail.attack = Ms(1);
        tail.release = Ms(60);
        Render(tail, b, at + Ms(24), false);
    }
    return FinishEffect(b);
}

// Vomiting into the skip (as long as the creature's vomit): a gargled retch, a gushing stream
// that bubbles, and chunks splatting into the skip.
std::vector<int16_t> Vomit() {
    Buffer b(Ms(1600), 0);
    Voice retch;
    retch.wave = Wave::Pulse;
    retch.duty = 0x50000000u;
    retch.pitch = P(50);
    retch.pitchEnd = P(41);
    retch.glide = Ms(320);
    retch.vibDepth = P(2);
    retch.vibRate = 31000;  // a fast wobble reads as a gargle
    retch.filter = Filter::BandPass;
    retch.cutoff = 380;
    retch.cutoffEnd = 950;
    retch.cutoffDecay = Ms(90);
    retch.damping = Q16(4, 10);
    retch.attack = Ms(25);
    retch.decay = Ms(200);
    retch.sustain = Q16(3, 10);
    retch.release = Ms(120);
    retch.length = Ms(520);
    retch.level = Q16(1, 1);
    Render(retch, b, 0, false);
    Voice gush;
    gush.wave = Wave::Noise;
    gush.filter = Filter::LowPass;
    gush.cutoff = 2400;
    gush.cutoffEnd = 700;
    gush.cutoffDecay = Ms(500);
    gush.damping = Q16(9, 10);
    gush.attack = Ms(80);
    gush.decay = Ms(700);
    gush.sustain = Q16(35, 100);
    gush.release = Ms(350);
    gush.length = Ms(1380);
    gush.level = Q16(65, 100);
    gush.seed = 77u;
    Render(gush, b, Ms(160), false);
    Rng rng{0x5B1Eu};
    for (int i = 0; i < 22; ++i) {
        // bubbles in the stream
        const int32_t start = Ms(rng.Range(200, 1300));
        const int32_t centre = rng.Range(260, 900);
        const int32_t level = Q16(rng.Range(25, 55), 100);
        const uint32_t seed = rng.Next() | 1u;
        Render(Grain(centre, Q16(15, 100), Ms(14), Ms(45), level, seed), b, start, false);
    }
    for (int i = 0; i < 7; ++i) {
        // chunks landing in the skip
        const int32_t start = Ms(rng.Range(480, 1400));
        const int32_t from = P(rng.Range(40, 46));
        const int32_t level = Q16(rng.Range(35, 60), 100);
        const uint32_t seed = rng.Next() | 1u;
        Render(Thump(from, from - P(9), Ms(40), Ms(35), Ms(110), level), b, start, false);
        Render(Grain(1400, Q16(6, 10), Ms(10), Ms(40), level / 2, seed), b, start, false);
    }
    return FinishEffect(b);
}

// ---------------------------------------------------------------- music

// Sample position of a sixteenth step at a tempo (exact for the whole loop: bars * 16 steps).
int64_t Step(int64_t step, int32_t bpm) { return step * RATE * 15 / bpm; }

struct Note {
    int16_t step;    // sixteenth within the loop
    int16_t length;  // sixteenths
    int16_t midi;
};

Voice Kick(int32_t level) { return Thump(P(50), P(33), Ms(45), Ms(120), Ms(260), level); }

void Snare(Buffer& b, int64_t at, int32_t level, uint32_t seed) {
    Render(Thump(P(55), P(50), Ms(30), Ms(50), Ms(150), level / 2), b, at, true);
    Voice noise;
    noise.wave = Wave::Noise;
    noise.filter = Filter::HighPass;
    noise.cutoff = 1800;
    noise.attack = 10;
    noise.decay = Ms(55);
    noise.release = Ms(60);
    noise.length = Ms(180);
    noise.level = level * 6 / 10;
    noise.seed = seed;
    Render(noise, b, at, true);
}

void Hat(Buffer& b, int64_t at, int32_t decay, int32_t level, uint32_t seed) {
    Voice v;
    v.wave = Wave::Noise;
    v.filter = Filter::HighPass;
    v.cutoff = 7500;
    v.attack = 5;
    v.decay = decay;
    v.release = decay;
    v.length = decay * 4;
    v.level = level;
    v.seed = seed;
    Render(v, b, at, true);
}

// 120 bpm, 8 bars (16 s): C G Am F C G F G, bouncy octave bass, off-beat stabs, square lead with
// echo, four-to-the-bar hats and a kick/snare groove; the last half bar is a snare fill.
std::vector<int16_t> MusicMain() {
    constexpr int32_t BPM = 120, BARS = 8;
    const size_t length = static_cast<size_t>(Step(BARS * 16, BPM));
    Buffer drums(length, 0), bass(length, 0), stabs(length, 0), lead(length, 0);
    Rng rng{0x3A1Eu};

    const int32_t roots[BARS] = {36, 43, 45, 41, 36, 43, 41, 43};
    const int32_t chords[BARS][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69},
                                     {60, 64, 67}, {59, 62, 67}, {60, 65, 69}, {59, 62, 67}};
    for (int bar = 0; bar < BARS; ++bar) {
        const int64_t b0 = bar * 16;
        // drums
        const bool fill = bar == BARS - 1;
        for (int s : {0, 8, 10}) Render(Kick(Q16(1, 1)), drums, Step(b0 + s, BPM), true);
        for (int s : {4, 12}) Snare(drums, Step(b0 + s, BPM), Q16(7, 10), rng.Next() | 1u);
        if (fill)
            for (int s : {13, 14, 15}) Snare(drums, Step(b0 + s, BPM), Q16(4 + s - 13, 10), rng.Next() | 1u);
        for (int s = 0; s < 16; s += 2) {
            const bool off = (s % 4) == 2;
            const int32_t level = Q16(off ? rng.Range(26, 32) : rng.Range(16, 21), 100);
            Hat(drums, Step(b0 + s, BPM), off ? Ms(30) : Ms(12), level, rng.Next() | 1u);
        }
        // bass: octave bounce on eighths; the last bar walks down to the loop's C
        int32_t line[8];
        for (int i = 0; i < 8; ++i) line[i] = roots[bar] + ((i % 2) ? 12 : 0);
        if (fill) {
            line[4] = 43;
            line[5] = 41;
            line[6] = 40;
            line[7] = 38;
        }
        for (int i = 0; i < 8; ++i) {
            Voice v;
            v.wave = Wave::Saw;
            v.pitch = P(line[i]);
            v.filter = Filter::LowPass;
            v.cutoff = 1800;
            v.cutoffEnd = 320;
            v.cutoffDecay = Ms(90);
            v.damping = Q16(55, 100);
            v.attack = Ms(3);
            v.decay = Ms(150);
            v.sustain = Q16(6, 10);
            v.release = Ms(30);
            v.length = static_cast<int32_t>(Step(2, BPM) * 85 / 100);
            Render(v, bass, Step(b0 + 2 * i, BPM), true);
        }
        // off-beat chord stabs
        for (int s = 2; s < 16; s += 4)
            for (int k = 0; k < 3; ++k) {
                Voice v = Chip(P(chords[bar][k]), Ms(110), Q16(35, 100));
                v.cutoff = 2500;
                v.cutoffEnd = 900;
                v.cutoffDecay = Ms(40);
                v.decay = Ms(60);
                v.sustain = Q16(2, 10);
                v.release = Ms(30);
                Render(v, stabs, Step(b0 + s, BPM), true);
            }
    }

    static const Note melody[] = {
        // C
        {0, 2, 76}, {2, 2, 79}, {4, 4, 84}, {8, 2, 83}, {10, 2, 84}, {12, 4, 79},
        // G
        {16, 2, 74}, {18, 2, 79}, {20, 4, 83}, {24, 2, 81}, {26, 2, 79}, {28, 4, 74},
        // Am
        {32, 2, 76}, {34, 2, 81}, {36, 4, 84}, {40, 2, 83}, {42, 2, 81}, {44, 4, 76},
        // F
        {48, 2, 77}, {50, 2, 76}, {52, 2, 74}, {54, 2, 72}, {56, 6, 74},
        // C
        {64, 2, 76}, {66, 2, 79}, {68, 4, 84}, {72, 2, 86}, {74, 2, 88}, {76, 4, 86},
        // G
        {80, 2, 83}, {82, 2, 86}, {84, 4, 91}, {88, 2, 89}, {90, 2, 88}, {92, 4, 86},
        // F
        {96, 2, 84}, {98, 2, 81}, {100, 2, 77}, {102, 2, 81}, {104, 4, 84}, {108, 2, 81}, {110, 2, 79},
        // G, resting over the fill
        {112, 2, 77}, {114, 2, 76}, {116, 4, 74}, {120, 2, 71}, {122, 2, 74},
    };
    for (const Note& n : melody) {
        Voice v;
        v.wave = Wave::Pulse;
        v.duty = 0x40000000u;
        v.pitch = P(n.midi);
        v.vibDepth = 40;
        v.vibDelay = Ms(120);
        v.filter = Filter::LowPass;
        v.cutoff = 4500;
        v.attack = Ms(6);
        v.decay = Ms(200);
        v.sustain = Q16(7, 10);
        v.release = Ms(35);
        v.length = static_cast<int32_t>(Step(n.length, BPM)) - Ms(15);
        Render(v, lead, Step(n.step, BPM), true);
    }
    LoopEcho(lead, Step(3, BPM), Q16(35, 100), Q16(3, 10));

    Buffer mix(length, 0);
    MixInto(mix, drums, Q16(8, 10));
    MixInto(mix, bass, Q16(6, 10));
    MixInto(mix, stabs, Q16(45, 100));
    MixInto(mix, lead, Q16(5, 10));
    return FinishLoop(mix, PEAK_MUSIC_MAIN);
}

// 96 bpm, 4 bars (10 s): Fmaj7 Em7 Dm7 G, soft electric piano, round bass, shaker, a sparse bell
// tune with echo.
std::vector<int16_t> MusicMenu() {
    constexpr int32_t BPM = 96, BARS = 4;
    const size_t length = static_cast<size_t>(Step(BARS * 16, BPM));
    Buffer drums(length, 0), keys(length, 0), bass(length, 0), bells(length, 0);
    Rng rng{0x4E7Eu};

    const int32_t roots[BARS] = {41, 40, 38, 43};
    const int32_t chords[BARS][4] = {{57, 60, 64, 65}, {55, 59, 62, 64}, {53, 57, 60, 65}, {55, 59, 62, 69}};
    for (int bar = 0; bar < BARS; ++bar) {
        const int64_t b0 = bar * 16;
        for (int s : {0, 8}) Render(Thump(P(45), P(31), Ms(50), Ms(90), Ms(220), Q16(5, 10)), drums, Step(b0 + s, BPM), true);
        for (int s : {4, 12}) {
            Voice rim = Thump(P(76), P(72), Ms(10), Ms(12), Ms(50), Q16(15, 100));
            Render(rim, drums, Step(b0 + s, BPM), true);
        }
        for (int s = 0; s < 16; s += 2) {
            Voice shaker;
            shaker.wave = Wave::Noise;
            shaker.filter = Filter::HighPass;
            shaker.cutoff = 6000;
            shaker.damping = Q16(12, 10);
            shaker.attack = Ms(6);
            shaker.decay = Ms(25);
            shaker.release = Ms(20);
            shaker.length = Ms(70);
            shaker.level = Q16((s % 4) == 2 ? rng.Range(16, 20) : rng.Range(10, 13), 100);
            shaker.seed = rng.Next() | 1u;
            Render(shaker, drums, Step(b0 + s, BPM), true);
        }
        // piano: a chord on the downbeat and a lighter one on the "and" of two, gently strummed
        const int hits[2][2] = {{0, 6}, {6, 10}};
        for (const auto& hit : hits)
            for (int k = 0; k < 4; ++k) {
                Voice v = Bell(P(chords[bar][k]), static_cast<int32_t>(Step(hit[1], BPM)) - Ms(12) * k, 1, 1,
                               Q16(7, 100), hit[0] == 0 ? Q16(3, 10) : Q16(22, 100));
                v.fmDecay = Ms(250);
                v.attack = Ms(8);
                v.decay = Ms(900);
                v.sustain = Q16(15, 100);
                v.release = Ms(200);
                Render(v, keys, Step(b0 + hit[0], BPM) + Ms(12) * k, true);
            }
        // bass: root held, the fifth leading on
        const Note line[2] = {{0, 10, static_cast<int16_t>(roots[bar])}, {12, 4, static_cast<int16_t>(roots[bar] + 7)}};
        for (const Note& n : line) {
            Voice v;
            v.wave = Wave::Triangle;
            v.pitch = P(n.midi);
            v.filter = Filter::LowPass;
            v.cutoff = 600;
            v.attack = Ms(15);
            v.decay = Ms(600);
            v.sustain = Q16(5, 10);
            v.release = Ms(120);
            v.length = static_cast<int32_t>(Step(n.length, BPM)) - Ms(20);
            Render(v, bass, Step(b0 + n.step, BPM), true);
        }
    }

    static const Note tune[] = {
        {0, 6, 81}, {6, 2, 79}, {8, 8, 77},    // Fmaj7
        {16, 6, 79}, {22, 2, 76}, {24, 8, 74}, // Em7
        {32, 6, 77}, {38, 2, 76}, {40, 4, 72}, {44, 4, 74}, // Dm7
        {48, 8, 74}, {56, 4, 71},              // G, then rest
    };
    for (const Note& n : tune) {
        Voice v = Bell(P(n.midi), static_cast<int32_t>(Step(n.length, BPM)), 7, 2, Q16(4, 100), Q16(3, 10));
        v.fmDecay = Ms(100);
        v.attack = Ms(3);
        v.decay = Ms(500);
        v.release = Ms(150);
        Render(v, bells, Step(n.step, BPM), true);
        Voice warm = v;
        warm.fmIndex = 0;
        warm.pitch = P(n.midi - 12);
        warm.level = Q16(12, 100);
        Render(warm, bells, Step(n.step, BPM), true);
    }
    LoopEcho(bells, Step(3, BPM), Q16(4, 10), Q16(35, 100));

    Buffer mix(length, 0);
    MixInto(mix, drums, Q16(6, 10));
    MixInto(mix, keys, Q16(7, 10));
    MixInto(mix, bass, Q16(7, 10));
    MixInto(mix, bells, Q16(6, 10));
    return FinishLoop(mix, PEAK_MUSIC_MENU);
}

// ---------------------------------------------------------------- output

struct Sound {
    const char* name;
    std::vector<int16_t> (*make)();
};

constexpr Sound SOUNDS[] = {
    {"Example", Example},
    {"ButtonPositive", ButtonPositive},
    {"ButtonNegative", ButtonNegative},
    {"AutoButton", AutoButton},
    {"UpgradeButton", UpgradeButton},
    {"Talk", Talk},
    {"NewRecord", NewRecord},
    {"PrizeBoxCoins", PrizeBoxCoins},
    {"PrizeBoxTopReward", PrizeBoxTopReward},
    {"PrizeBoxKeyUnlocked", PrizeBoxKeyUnlocked},
    {"ProgressRewardTargetHit", ProgressRewardTargetHit},
    {"MusicMain", MusicMain},
    {"MusicMenu", MusicMenu},
    {"BlockBreak", BlockBreak},
    {"RubbleGulp", RubbleGulp},
    {"CoinCascade", CoinCascade},
    {"TallyTick", TallyTick},
    {"ShopClap", ShopClap},
    {"Vomit", Vomit},
};

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFFu));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFFu));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// A canonical 44-byte-header RIFF/WAVE file, little-endian whatever the host.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, RATE);
    Put32(out, RATE * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr,
                     "usage: zd_gensounds OUT_DIR\n"
                     "writes the game's synthesised sounds (16-bit PCM mono 44.1 kHz WAVE) into OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "zd_gensounds: cannot create folder %s: %s\n", dir.string().c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return 1;
    }
    for (const Sound& sound : SOUNDS) {
        const std::vector<uint8_t> bytes = EncodeWav(sound.make());
        const std::filesystem::path path = dir / (std::string(sound.name) + ".wav");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "zd_gensounds: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    std::printf("zd_gensounds: %zu sounds written to %s\n", sizeof(SOUNDS) / sizeof(SOUNDS[0]), dir.string().c_str());
    return 0;
}
