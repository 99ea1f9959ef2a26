/*
 * Keeps one end time per graphic and clock, extending it on repeated requests and dropping it once
 * that clock is well past it or the graphic is gone.
 */
#include "engine/ui/UIChanges.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/ui/Graphic.h"

namespace eng {

void UIChanges::AnimateUntil(Graphic* g, double untilSeconds, bool unscaled) {
    Mark();
    for (Animating& a : s_animating)
        if (a.graphic == g && a.unscaled == unscaled) {
            a.until = std::max(a.until, untilSeconds);
            return;
        }
    s_animating.push_back({g, untilSeconds, unscaled});
}

bool UIChanges::AnyAnimating() {
    if (s_animating.empty()) return false;
    const double unscaled = Time::UnscaledTimeAsDouble(), game = Time::GameTimeAsDouble();
    // An animation that ended since the last frame still needs the frame that shows its end.
    s_animating.erase(std::remove_if(s_animating.begin(), s_animating.end(),
                                     [&](const Animating& a) {
                                         // Each entry is compared with its own clock, 0.25 seconds
                                         // late: one ending at 2.0 stays until that clock passes
                                         // 2.25.
                                         return !a.graphic || (a.unscaled ? unscaled : game) > a.until + 0.25;
                                     }),
                      s_animating.end());
    return !s_animating.empty();
}

}  // namespace eng
