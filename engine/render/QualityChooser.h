#pragma once
// Picks the graphics quality a device can carry from the frame times of its first seconds of play:
// a device slow all the time (not one that hitched) drops to the low level, where the frame's step
// cap would otherwise slow the game itself down. The caller feeds real frame intervals once there is
// something to draw (the town on screen); the choice is made once.
#include <vector>

namespace eng {

enum class QualityLevel { High, Low };

class QualityChooser {
public:
    /// Frames slower than this, in the median of the window, make a device slow: below 20 frames a
    /// second the game's steps (at most 4 of 20 ms a frame) start to fall behind the clock.
    static constexpr double SLOW_FRAME_MS = 50.0;
    /// The first frames after the start are left out (scenes still settling), then this much real
    /// time is watched.
    static constexpr double SETTLE_MS = 1000.0;
    static constexpr double WATCH_MS = 3000.0;

    /// Adds one frame's real duration; true once the choice is made (on this call or before).
    bool AddFrame(double ms);
    bool Decided() const { return m_decided; }
    QualityLevel Level() const { return m_level; }
    /// The median frame the choice was made on (0 before).
    double MedianMs() const { return m_median; }

    /// Applies a level to the engine's switches: Low turns shadows and anti-aliasing off, halves
    /// the particle budget and draws at half the device's resolution; High restores the defaults.
    static void Apply(QualityLevel level);

private:
    double m_elapsed = 0.0;
    std::vector<double> m_frames;
    bool m_decided = false;
    QualityLevel m_level = QualityLevel::High;
    double m_median = 0.0;
};

}  // namespace eng
