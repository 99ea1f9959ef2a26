#pragma once
// Letterboxes the camera on its object so that the game keeps its designed aspect: bars above and
// below on screens narrower than the design, on the sides of wider ones. Applied on the first frame.
#include "engine/base/Rect.h"
#include "engine/object/Behaviour.h"

namespace ZDGameplay {

class CameraAutoFit : public eng::Behaviour {
public:
    /// Width over height the game was laid out for.
    static constexpr float TARGET_ASPECT = 0.56097174f;

    /// The normalised viewport for a screen of width x height pixels.
    static eng::Rect ViewportFor(int width, int height);
    /// Sets the viewport of the camera on this object for the current screen.
    void Apply();

    void Start() override;
};

}  // namespace ZDGameplay
