#pragma once
// What lets the UI system skip a frame's layout and mesh build: a revision bumped by every change
// that can alter what a canvas shows or how it is laid out (property setters, enabling and
// activation of UI components), and the graphics that change by themselves over time (colour fades)
// while they do. Rect and transform changes are seen through the layout version and transform
// watching. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/object/Ref.h"

namespace eng {

class Graphic;

class UIChanges {
public:
    static void Mark() { ++s_revision; }
    static uint64_t Revision() { return s_revision; }
    /// The graphic changes every frame until unscaled or game time `untilSeconds` (a colour fade).
    static void AnimateUntil(Graphic* g, double untilSeconds, bool unscaled);
    /// True while some graphic animates (and once more on the frame its animation ends).
    static bool AnyAnimating();
    /// The transform-watch channel of UI nodes.
    static constexpr int WATCH_CHANNEL = 1;

private:
    struct Animating {
        Ref<Graphic> graphic;
        double until;
        bool unscaled;
    };
    static inline uint64_t s_revision = 1;
    static inline std::vector<Animating> s_animating;
};

}  // namespace eng
