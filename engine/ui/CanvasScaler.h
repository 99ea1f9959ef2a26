#pragma once
// Sets the scale factor of its root canvas: a constant pixel size, or a scale that fits a reference
// resolution to the screen (by width, height or a blend of both, or expanding / shrinking to fit).
#include "engine/base/Vector2.h"
#include "engine/object/Component.h"
#include "engine/ui/UIChanges.h"

namespace eng {

class CanvasScaler : public Component {
public:
    void OnEnable() override { UIChanges::Mark(); }
    void OnDisable() override { UIChanges::Mark(); }
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode UiScaleMode() const { return m_uiScaleMode; }
    void SetUiScaleMode(ScaleMode m) { m_uiScaleMode = m; UIChanges::Mark(); }
    float ScaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float s) { m_scaleFactor = s; UIChanges::Mark(); }
    Vector2 ReferenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(Vector2 r) { m_referenceResolution = r; UIChanges::Mark(); }
    ScreenMatchMode GetScreenMatchMode() const { return m_screenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode m) { m_screenMatchMode = m; UIChanges::Mark(); }
    /// 0 matches the width, 1 the height (MatchWidthOrHeight only).
    float MatchWidthOrHeight() const { return m_matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float m) { m_matchWidthOrHeight = m; UIChanges::Mark(); }
    float ReferencePixelsPerUnit() const { return m_referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float v) { m_referencePixelsPerUnit = v; UIChanges::Mark(); }
    /// Canvas units per inch in ConstantPhysicalSize mode (96: one unit is a CSS pixel).
    float PhysicalUnitsPerInch() const { return m_physicalUnitsPerInch; }

    /// The scale factor these settings give for a screen of that size and DPI.
    float ComputeScaleFactor(Vector2 screenSize, float dpi) const;
    /// Applies the scale factor to the canvas on this object and fits it to the screen.
    void Handle(int widthPx, int heightPx, float dpi);

    void Awake() override;
    void Reflect(FieldVisitor& v) override;

private:
    ScaleMode m_uiScaleMode = ScaleMode::ConstantPixelSize;
    float m_scaleFactor = 1.0f;
    Vector2 m_referenceResolution{800, 600};
    ScreenMatchMode m_screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_matchWidthOrHeight = 0.0f;
    float m_referencePixelsPerUnit = 100.0f;
    float m_physicalUnitsPerInch = 96.0f;
};

}  // namespace eng

ZD_ENUM(eng::CanvasScaler::ScaleMode, ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize)
ZD_ENUM(eng::CanvasScaler::ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink)
