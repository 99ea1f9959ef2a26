#pragma once
// Paces the impact pulses. A smash asks for a pulse in every frame a block breaks, which on a phone
// is one long buzz; paced, it is felt as a rhythm that lasts as long as the smash: pulses at least
// MIN_GAP apart, a lighter pulse between stronger beats, and the gaps widening once a streak has gone
// on for a while. Selection taps and notifications (success, warning, failure) are never held back.
class HapticsPacer {
public:
    static constexpr double MIN_GAP = 0.09;       ///< seconds between two impact pulses
    static constexpr double LONG_GAP = 0.16;      ///< between pulses once a streak is TAPER_AFTER old
    static constexpr double TAPER_AFTER = 1.5;    ///< seconds of a streak before its gaps widen
    static constexpr double STREAK_BREAK = 0.35;  ///< a pause without requests this long ends a streak
    static constexpr int ACCENT_EVERY = 3;        ///< every third pulse of a streak is a full one

    /// True for the kinds that are paced: LIGHT, MEDIUM and HEAVY.
    static bool IsImpact(int type) { return type >= 1 && type <= 3; }
    /// The kind to pulse with for a request of `type` at `now` (seconds, never going back), or -1 to
    /// leave this one out.
    int Pace(int type, double now);
    /// Forgets the streak (a new town, a setting switched).
    void Reset() { *this = HapticsPacer(); }

private:
    double m_lastPulse = -1e9;
    double m_lastRequest = -1e9;
    double m_streakStart = 0;
    int m_streakPulses = 0;
};
