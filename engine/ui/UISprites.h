#pragma once
// Built-in UI sprites drawn at start-up (no image files needed): a rounded rectangle for panels and
// buttons, meant to be sliced with RoundedRectBorder(), a filled circle for knobs and rings, and a
// tick for toggles. Owned here for the whole run: never destroy them.
#include "engine/base/Vector4.h"
#include "engine/render/Sprite.h"

namespace eng {

class UISprites {
public:
    static Sprite* RoundedRect();
    /// Left, bottom, right, top border of RoundedRect() in its pixels.
    static Vector4 RoundedRectBorder() { return {24, 24, 24, 24}; }
    static Sprite* Knob();
    static Sprite* Checkmark();
    /// A vertical gradient (bottom colour to top colour), for backdrops. Cached by colours.
    static Sprite* VerticalGradient(Color bottom, Color top);
};

}  // namespace eng
