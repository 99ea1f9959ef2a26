/*
 * Decides from the times of earlier requests and pulses whether an impact request is played,
 * softened or dropped.
 */
#include "game/presentation/haptics/HapticsPacer.h"

int HapticsPacer::Pace(int type, double now) {
    if (!IsImpact(type)) return type;
    if (now - m_lastRequest > STREAK_BREAK) {
        m_streakStart = now;
        m_streakPulses = 0;
    }
    // Dropped requests count too, so steady asking keeps a streak going.
    m_lastRequest = now;
    const double gap = now - m_streakStart >= TAPER_AFTER ? LONG_GAP : MIN_GAP;
    if (now - m_lastPulse < gap) return -1;
    m_lastPulse = now;
    // Pulses 0, 3 and 6 are accents; at pulse 1 a HEAVY (3) becomes MEDIUM (2).
    const bool accent = m_streakPulses % ACCENT_EVERY == 0;
    ++m_streakPulses;
    // Between the beats one step lighter (LIGHT stays LIGHT).
    return accent || type == 1 ? type : type - 1;
}
