/*
 * Sums real frame times past a settling stretch, then picks High or Low from their median; putting
 * the level into effect is a separate static call.
 */
#include "engine/render/QualityChooser.h"

#include <algorithm>

#include "engine/render/QualitySettings.h"

namespace eng {

bool QualityChooser::AddFrame(double ms) {
    if (m_decided) return true;
    // Negated so that NaN is dropped along with negative times; a NaN would otherwise stick in the
    // running sum.
    if (!(ms >= 0.0)) return false;
    m_elapsed += ms;
    if (m_elapsed <= SETTLE_MS) return false;
    m_frames.push_back(ms);
    if (m_elapsed < SETTLE_MS + WATCH_MS) return false;
    // The median: a few hitches (a scene loading, a tab switch) do not make a device slow.
    std::vector<double> sorted = m_frames;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    // Never empty here, as this frame was just pushed; an even count takes the upper middle, index
    // 2 of 4.
    m_median = sorted[sorted.size() / 2];
    m_level = m_median > SLOW_FRAME_MS ? QualityLevel::Low : QualityLevel::High;
    m_decided = true;
    m_frames.clear();
    return true;
}

void QualityChooser::Apply(QualityLevel level) {
    const bool low = level == QualityLevel::Low;
    QualitySettings::SetShadows(low ? ShadowQuality::Disable : ShadowQuality::All);
    QualitySettings::SetAntiAliasing(low ? 0 : 4);
    QualitySettings::SetParticleFraction(low ? 0.5f : 1.0f);
    QualitySettings::SetRenderScale(low ? 0.5f : 1.0f);
}

}  // namespace eng
