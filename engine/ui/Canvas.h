#pragma once
// The root of a UI hierarchy drawn over the 3D view (screen-space overlay). A root canvas's rect
// transform covers the screen: its size is the screen size divided by the scale factor, its scale
// is the scale factor, so world space under it is screen pixels. Canvases draw in ascending sorting
// order; a nested canvas draws with its parent unless it overrides the sorting.
#include <vector>

#include "engine/object/Component.h"
#include "engine/ui/UIChanges.h"

namespace eng {

class RectTransform;

class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    RenderMode GetRenderMode() const { return m_renderMode; }
    /// Only screen-space overlay is drawn; the other modes are kept for content and drawn as overlay.
    void SetRenderMode(RenderMode m) { m_renderMode = m; UIChanges::Mark(); }
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; UIChanges::Mark(); }
    /// A nested canvas with its own sorting order (otherwise it draws as part of its parent).
    bool OverrideSorting() const { return m_overrideSorting; }
    void SetOverrideSorting(bool on) { m_overrideSorting = on; UIChanges::Mark(); }
    /// Canvas units to screen pixels; the canvas scaler sets it on root canvases.
    float ScaleFactor() const;
    void SetScaleFactor(float s) { m_scaleFactor = s > 0 ? s : 1.0f; UIChanges::Mark(); }
    bool IsRootCanvas() const;
    /// The outermost canvas above (or this one).
    Canvas* RootCanvas() const;
    /// The sorting order this canvas draws with (its own, or the one of the canvas it draws with).
    int EffectiveSortingOrder() const;
    /// Whether this canvas is drawn on its own (root, or nested with override sorting).
    bool DrawsSeparately() const { return IsRootCanvas() || m_overrideSorting; }

    /// Fits root canvases to the screen and settles every layout now (normally done after LateUpdate).
    static void ForceUpdateCanvases();
    /// Every enabled canvas (transient).
    static const std::vector<Canvas*>& All() { return s_canvases; }

    /// For root canvases: fit the rect transform to a screen of widthPx x heightPx.
    void FitToScreen(int widthPx, int heightPx);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Reflect(FieldVisitor& v) override;

private:
    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    int m_sortingOrder = 0;
    bool m_overrideSorting = false;
    float m_scaleFactor = 1.0f;
    static inline std::vector<Canvas*> s_canvases;
};

}  // namespace eng

ZD_ENUM(eng::Canvas::RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace)
