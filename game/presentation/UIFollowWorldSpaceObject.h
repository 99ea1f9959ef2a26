#pragma once
// A UI element that stays over a point of the world: each frame its local position is the target's
// place on the canvas (from the main camera) plus m_offset. Its parent should fill the canvas.
#include "engine/base/Vector2.h"
#include "engine/base/Vector4.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"
#include "engine/object/Transform.h"

namespace eng {
class Canvas;
}

namespace ZDCore::UI {

class UIFollowWorldSpaceObject : public eng::Behaviour {
public:
    /// Without a canvas, takes the screen manager's root canvas; then places itself.
    void Start() override;
    /// After all updates, so the target has moved for this frame.
    void LateUpdate() override;
    void SetTarget(eng::Transform* trans) { m_followTarget = trans; }
    void SetCanvas(eng::Canvas* canvas) { m_canvas = canvas; }
    /// (viewport point of `world` - (0.5, 0.5)) x the canvas rectangle's size.
    static eng::Vector2 CanvasPosition(eng::Canvas* canvas, eng::Vector3 world);
    void Reflect(eng::FieldVisitor& v) override;

    eng::Ref<eng::Transform> m_followTarget;
    eng::Ref<eng::Canvas> m_canvas;
    bool m_follow = true;
    eng::Vector2 m_offset;
    /// Keeps the element's rectangle inside the screen's safe area, `m_screenInsets` (left, bottom, right, top,
    /// canvas units) from its edges, however far the target goes.
    bool m_keepOnScreen = false;
    eng::Vector4 m_screenInsets;

private:
    void Place();
};

}  // namespace ZDCore::UI
