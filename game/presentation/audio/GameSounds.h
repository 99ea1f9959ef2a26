#pragma once
// The town's sound effects, played as one-shots on the effects channel with a rule each: a slight
// random pitch so that repeats do not sound mechanical, a shortest time between two starts so that
// hundreds of blocks or swallows in a frame start one voice and not hundreds, and a cap on the
// clip's voices. Nothing plays while the player has the sound effects off.
#include <cstdint>

#include "game/presentation/audio/AudioClipReference.h"

namespace ZDAudio {

class GameSounds {
public:
    enum class Sound {
        BLOCK_BREAK = 0,  ///< wall blocks breaking loose (the impact)
        RUBBLE_GULP,      ///< the creature swallowing rubble
        VOMIT,            ///< the creature vomiting into the skip
        SHOP_CLAP,        ///< the shopkeeper clapping
        TALLY_TICK,       ///< one step of the cash counter
        UPGRADE,          ///< an upgrade bought in the shop
        DENIED,           ///< a purchase the cash cannot pay
        COUNT
    };
    struct Rule {
        const char* name;   ///< the sound list's entry
        float pitchSpread;  ///< the pitch factor is 1 +- this, uniformly
        float minInterval;  ///< seconds of unscaled time between two starts at least
        int voices;         ///< voices of the clip at most (the oldest makes way), unless the clip has a cap
    };
    struct Stats {
        int64_t played = 0;
        int64_t limited = 0;  ///< asked for too soon after the last start, so not started
    };

    static const Rule& RuleOf(Sound sound);
    /// Plays the sound list's entry for `sound` at its volume x `volume`. False when nothing
    /// started: no audio service, effects off, no clip, or too soon after the last start.
    static bool Play(Sound sound, float volume = 1.0f);
    /// As Play with a clip of the caller's (a component's own sound) under `sound`'s rule.
    static bool Play(Sound sound, const AudioClipReference& clip, float volume = 1.0f);
    /// The last pitch factor a sound started with (1 before any).
    static float LastPitch(Sound sound);
    static Stats GetStats(Sound sound);
    /// Voices alive at most at once, as seen after each start.
    static int64_t PeakVoices();
    /// Takes a sample of the live voices (the music does so every frame).
    static void SampleVoices();
    /// Forgets the counters and the last starts (tests, a new run).
    static void Reset();
    /// Puts "sounds" in the run report: per sound played and limited, the peak and stolen voices.
    static void Report();

private:
    static float NextPitch(float spread);
};

}  // namespace ZDAudio
