#pragma once
// Keeps its rectangle inside the part of the screen that no notch, rounded corner or home bar covers.
// Put it on a full-screen child of a full-screen parent (a screen's root): it anchors itself to the
// safe part, and everything placed under it stays visible on any phone.
#include "engine/base/Rect.h"
#include "engine/object/Component.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/UIChanges.h"

namespace eng {

class SafeArea : public Component, public ILayoutSelfController {
public:
    /// The safe part of a screen of w x h pixels (origin bottom-left). The insets the platform set
    /// when it knows them; otherwise screens taller than 2:1 (phones with a notch and a home bar)
    /// keep clear of the top 5.5 % and the bottom 4 %, and other screens are safe throughout.
    static Rect ScreenSafeRect(int w, int h);
    /// Insets in pixels reported by the platform (left, bottom, right, top); clears any estimate.
    static void SetPlatformInsets(float left, float bottom, float right, float top);
    static void ClearPlatformInsets();

    void OnEnable() override { UIChanges::Mark(); }
    void OnDisable() override { UIChanges::Mark(); }
    void SetLayoutHorizontal() override { Apply(0); }
    void SetLayoutVertical() override { Apply(1); }
    void Awake() override;
    void Reflect(FieldVisitor& v) override { (void)v; }

private:
    void Apply(int axis);
};

}  // namespace eng
