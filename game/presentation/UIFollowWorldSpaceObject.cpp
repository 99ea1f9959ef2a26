/*
 * Projects the target through the main camera to a place on the canvas, adds the offset and, if
 * asked, clamps the result so that the element stays on screen. Start and LateUpdate both go
 * through Place, which leaves the element where it is when following is off or the target or
 * canvas is missing.
 */
#include "game/presentation/UIFollowWorldSpaceObject.h"

#include <algorithm>

#include "engine/base/Screen.h"
#include "engine/base/Vector4.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "game/core/Umbrella.h"

namespace ZDCore::UI {

// A canvas that was set beforehand is kept.
void UIFollowWorldSpaceObject::Start() {
    // The main canvas, as the core service knows it (the flow sets it with the screens').
    if (!m_canvas)
        if (ZDCore::CoreService* core = ZDCore::Umbrella::Core()) m_canvas = core->GetCanvas();
    Place();
}

void UIFollowWorldSpaceObject::LateUpdate() {
    Place();
}

eng::Vector2 UIFollowWorldSpaceObject::CanvasPosition(eng::Canvas* canvas, eng::Vector3 world) {
    eng::Camera* camera = eng::Camera::Main();
    const eng::RectTransform* rect = canvas ? canvas->GetComponent<eng::RectTransform>() : nullptr;
    if (!camera || !rect) return {};
    const eng::Vector3 vp = camera->WorldToViewportPoint(world);
    const eng::Vector2 size = rect->Size();
    // Measured from the canvas centre: viewport (0.75, 0.5) on a 1080 x 1920 canvas gives (270,
    // 0).
    return {(vp.x - 0.5f) * size.x, (vp.y - 0.5f) * size.y};
}

void UIFollowWorldSpaceObject::Place() {
    eng::Transform* target = m_followTarget.Get();
    eng::Canvas* canvas = m_canvas.Get();
    if (!m_follow || !target || !canvas) return;
    eng::Vector2 p = CanvasPosition(canvas, target->Position()) + m_offset;
    const eng::RectTransform* own = GetComponent<eng::RectTransform>();
    const eng::RectTransform* area = canvas->GetComponent<eng::RectTransform>();
    if (m_keepOnScreen && own && area) {
        // The element's rectangle around p, kept within the screen's safe area less the insets.
        const eng::Rect r = own->GetRect();
        const eng::Vector2 half = area->Size() * 0.5f;
        // At least 1, as both are divisors below.
        const int w = std::max(eng::Screen::Width(), 1), h = std::max(eng::Screen::Height(), 1);
        const eng::Rect safe = eng::SafeArea::ScreenSafeRect(w, h);
        const float kx = area->Size().x / w, ky = area->Size().y / h;  // canvas units per pixel
        const eng::Vector4 in(m_screenInsets.x + safe.XMin() * kx, m_screenInsets.y + safe.YMin() * ky,
                              m_screenInsets.z + (w - safe.XMax()) * kx, m_screenInsets.w + (h - safe.YMax()) * ky);
        // The limits apply to the element's origin, so its own edges are taken off. On a canvas
        // 1080 wide with no insets, an element reaching from -100 to 100 may move between -440 and
        // 440.
        const float minX = -half.x + in.x - r.XMin(), maxX = half.x - in.z - r.XMax();
        const float minY = -half.y + in.y - r.YMin(), maxY = half.y - in.w - r.YMax();
        // An element too wide for the space has minX above maxX, which std::clamp does not allow,
        // so it is centred in the space instead.
        p.x = minX <= maxX ? std::clamp(p.x, minX, maxX) : (minX + maxX) * 0.5f;
        p.y = minY <= maxY ? std::clamp(p.y, minY, maxY) : (minY + maxY) * 0.5f;
    }
    eng::Transform* t = GetTransform();
    // Only x and y follow the target; the depth stays as it was.
    t->SetLocalPosition({p.x, p.y, t->LocalPosition().z});
}

void UIFollowWorldSpaceObject::Reflect(eng::FieldVisitor& v) {
    v.Field("m_followTarget", m_followTarget);
    v.Field("m_canvas", m_canvas);
    v.Field("m_follow", m_follow);
    v.Field("m_offset", m_offset);
    v.Field("m_keepOnScreen", m_keepOnScreen);
    v.Field("m_screenInsets", m_screenInsets);
}

}  // namespace ZDCore::UI

ZD_REGISTER_TYPE(ZDCore::UI::UIFollowWorldSpaceObject);
