#pragma once
// Clips the graphics below it (drawing and the pointer) to its rectangle.
#include "engine/base/Rect.h"
#include "engine/object/Component.h"
#include "engine/ui/UIChanges.h"

namespace eng {

class RectMask2D : public Component {
public:
    void OnEnable() override { UIChanges::Mark(); }
    void OnDisable() override { UIChanges::Mark(); }
    /// The clip rectangle in screen pixels (axis-aligned bounds of the rectangle's corners).
    Rect ScreenClipRect() const;
    void Awake() override;
    void Reflect(FieldVisitor&) override {}
};

}  // namespace eng
