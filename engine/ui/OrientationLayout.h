#pragma once
// Gives its rectangle other anchors, pivot and position while the screen is wider than tall (a phone
// held sideways): the HUD can keep to the sides there, clear of the short view's middle. The
// rectangle's own values are the upright ones.
#include "engine/base/Vector2.h"
#include "engine/object/Behaviour.h"

namespace eng {

class OrientationLayout : public Behaviour {
public:
    void Awake() override;
    void Update() override { Apply(); }
    void OnDisable() override;
    void Reflect(FieldVisitor& v) override;

    /// Places the rectangle for the screen's orientation now (on every change).
    void Apply();

    Vector2 m_landscapeAnchorMin{0.5f, 0.5f};
    Vector2 m_landscapeAnchorMax{0.5f, 0.5f};
    Vector2 m_landscapePivot{0.5f, 0.5f};
    Vector2 m_landscapePosition;

private:
    bool m_captured = false;
    bool m_landscape = false;
    Vector2 m_anchorMin, m_anchorMax, m_pivot, m_position;  ///< upright
};

}  // namespace eng
