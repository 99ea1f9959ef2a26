#pragma once
// Finds the top-most graphic of its canvas under a screen point: raycast targets only, inside every
// rect mask above them, and not under a canvas group that lets the pointer through.
#include "engine/base/Vector2.h"
#include "engine/object/Component.h"
#include "engine/ui/PointerEventData.h"

namespace eng {

class GraphicRaycaster : public Component {
public:
    /// The top-most hit, or an invalid result.
    RaycastResult Raycast(Vector2 screenPoint) const;
    /// Graphics facing away from the screen are not hit.
    bool IgnoreReversedGraphics() const { return m_ignoreReversedGraphics; }
    void SetIgnoreReversedGraphics(bool on) { m_ignoreReversedGraphics = on; }
    void Reflect(FieldVisitor& v) override;

private:
    bool m_ignoreReversedGraphics = true;
};

}  // namespace eng
