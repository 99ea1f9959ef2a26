/*
 * Holds one fit mode per axis and serves both layout calls through a shared Fit. Changing a mode
 * or toggling the component does not resize anything at once: it marks the UI as changed, and the
 * size is written when SetLayoutHorizontal or SetLayoutVertical is called.
 */
#pragma once
// Sizes its own rectangle to the minimum or preferred size of its content (a text, a layout group).
#include "engine/object/Component.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/UIChanges.h"

namespace eng {

class ContentSizeFitter : public Component, public ILayoutSelfController {
public:
    void OnEnable() override { UIChanges::Mark(); }
    void OnDisable() override { UIChanges::Mark(); }
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode HorizontalFit() const { return m_horizontalFit; }
    void SetHorizontalFit(FitMode m) { m_horizontalFit = m; UIChanges::Mark(); }
    FitMode VerticalFit() const { return m_verticalFit; }
    void SetVerticalFit(FitMode m) { m_verticalFit = m; UIChanges::Mark(); }

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    void Awake() override;
    void Reflect(FieldVisitor& v) override;

private:
    void Fit(int axis);
    // Both axes start unconstrained, so a new fitter changes no size.
    FitMode m_horizontalFit = FitMode::Unconstrained;
    FitMode m_verticalFit = FitMode::Unconstrained;
};

}  // namespace eng

ZD_ENUM(eng::ContentSizeFitter::FitMode, Unconstrained, MinSize, PreferredSize)
