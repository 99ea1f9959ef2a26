/*
 * Turns screen insets into anchors, so that a rectangle covers just the safe part of the screen.
 * The insets are shared by all instances in one function-local static. Changing them only marks
 * the UI as changed; the anchors move when the layout pass calls Apply, once for each axis.
 * Anchors are fractions of the parent, so the result fits only if the parent fills the screen.
 */
#include "engine/ui/SafeArea.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {
struct Insets {
    bool set = false;
    float left = 0, bottom = 0, right = 0, top = 0;
};
Insets& PlatformInsets() {
    static Insets insets;
    return insets;
}
// Tall phones: a notch or camera hole above, the home bar below (about 44 and 34 points of 812).
constexpr float TALL_ASPECT = 2.0f;
constexpr float TALL_TOP = 0.055f;
constexpr float TALL_BOTTOM = 0.04f;
}  // namespace

// Example: 375 x 812 has a ratio of 2.17, so without platform insets the top is round(44.66) = 45
// and the bottom round(32.48) = 32, leaving y from 32 to 767.
Rect SafeArea::ScreenSafeRect(int w, int h) {
    float fw = static_cast<float>(std::max(w, 1)), fh = static_cast<float>(std::max(h, 1));
    const Insets& p = PlatformInsets();
    float left = 0, bottom = 0, right = 0, top = 0;
    if (p.set) {
        left = p.left;
        bottom = p.bottom;
        right = p.right;
        top = p.top;
    } else if (fh / fw > TALL_ASPECT) {
        top = std::round(fh * TALL_TOP);
        bottom = std::round(fh * TALL_BOTTOM);
    }
    // Insets that would leave nothing are ignored on that axis.
    if (left + right >= fw) left = right = 0;
    if (top + bottom >= fh) top = bottom = 0;
    return Rect::MinMax(left, bottom, fw - right, fh - top);
}

void SafeArea::SetPlatformInsets(float left, float bottom, float right, float top) {
    // The flag is set even when the four values are zero, which turns the tall-screen estimate
    // off.
    PlatformInsets() = {true, std::max(left, 0.0f), std::max(bottom, 0.0f), std::max(right, 0.0f),
                        std::max(top, 0.0f)};
    UIChanges::Mark();
}

void SafeArea::ClearPlatformInsets() {
    PlatformInsets() = {};
    UIChanges::Mark();
}

void SafeArea::Awake() {
    if (!GetComponent<RectTransform>()) GetGameObject()->AddComponent<RectTransform>();
}

void SafeArea::Apply(int axis) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    int w = Screen::Width(), h = Screen::Height();
    Rect safe = ScreenSafeRect(w, h);
    Vector2 amin = rt->AnchorMin(), amax = rt->AnchorMax();
    if (axis == 0) {
        amin.x = safe.XMin() / std::max(w, 1);
        amax.x = safe.XMax() / std::max(w, 1);
    } else {
        amin.y = safe.YMin() / std::max(h, 1);
        amax.y = safe.YMax() / std::max(h, 1);
    }
    // Setters run only on a real difference, so a repeated layout pass with an unchanged screen
    // writes nothing.
    auto differs = [](Vector2 a, Vector2 b) { return std::fabs(a.x - b.x) > 1e-6f || std::fabs(a.y - b.y) > 1e-6f; };
    if (differs(amin, rt->AnchorMin())) rt->SetAnchorMin(amin);
    if (differs(amax, rt->AnchorMax())) rt->SetAnchorMax(amax);
    if (differs(rt->OffsetMin(), Vector2(0, 0))) rt->SetOffsetMin({0, 0});
    if (differs(rt->OffsetMax(), Vector2(0, 0))) rt->SetOffsetMax({0, 0});
}

}  // namespace eng
