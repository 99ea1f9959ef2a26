/*
 * Turns the screen size and DPI into a scale factor and passes it to the canvas on the same
 * object. Awake makes sure there is a canvas and applies the first scale; later changes take
 * effect when Handle is called again.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Screen.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"

namespace eng {

void CanvasScaler::Awake() {
    if (!GetComponent<Canvas>()) GetGameObject()->AddComponent<Canvas>();
    Handle(Screen::Width(), Screen::Height(), Screen::Dpi());
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen, float dpi) const {
    switch (m_uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            return m_scaleFactor;
        case ScaleMode::ConstantPhysicalSize:
            // An unknown DPI counts as 96; with 96 units per inch, 192 DPI gives a scale of 2.
            return (dpi > 0 ? dpi : 96.0f) / m_physicalUnitsPerInch;
        case ScaleMode::ScaleWithScreenSize:
            break;
    }
    // Guards the divisions and the logarithms below against zero or negative sizes.
    if (m_referenceResolution.x <= 0 || m_referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    // With a reference of 800 x 600, a 1600 x 600 screen gives sx = 2 and sy = 1: Expand returns
    // 1, Shrink 2, and a match of 0.5 about 1.41.
    float sx = screen.x / m_referenceResolution.x, sy = screen.y / m_referenceResolution.y;
    switch (m_screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Blend in log space so that a match of 0.5 treats a doubled width and a halved height alike.
    float m = std::clamp(m_matchWidthOrHeight, 0.0f, 1.0f);
    float logWeighted = std::log2(sx) + (std::log2(sy) - std::log2(sx)) * m;
    return std::exp2(logWeighted);
}

void CanvasScaler::Handle(int widthPx, int heightPx, float dpi) {
    Canvas* canvas = GetComponent<Canvas>();
    // Nested canvases are left alone, since they use the scale of their root.
    if (!canvas || !canvas->IsRootCanvas()) return;
    // The scale must be set first, because FitToScreen divides the screen size by it.
    canvas->SetScaleFactor(
        ComputeScaleFactor(Vector2(static_cast<float>(widthPx), static_cast<float>(heightPx)), dpi));
    canvas->FitToScreen(widthPx, heightPx);
}

void CanvasScaler::Reflect(FieldVisitor& v) {
    v.Field("m_UiScaleMode", m_uiScaleMode);
    v.Field("m_ScaleFactor", m_scaleFactor);
    v.Field("m_ReferenceResolution", m_referenceResolution);
    v.Field("m_ScreenMatchMode", m_screenMatchMode);
    v.Field("m_MatchWidthOrHeight", m_matchWidthOrHeight);
    v.Field("m_ReferencePixelsPerUnit", m_referencePixelsPerUnit);
    v.Field("m_PhysicalUnitsPerInch", m_physicalUnitsPerInch);
}

}  // namespace eng
