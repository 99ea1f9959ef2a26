/*
 * Supplies what drawable components share: a tint that changes over time, a rectangle hit test,
 * and helpers that turn local shapes into mesh quads. A fade is stored as two colours, a start
 * time and a duration; TintColor works out the value when asked, so nothing has to be updated per
 * frame here. The quad helpers need a valid localToWorld in the draw context, since they
 * dereference it unchecked.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/base/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace eng {

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) GetGameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::GetCanvas() const {
    return GetComponentInParent<Canvas>(true);
}

// Starts from the tint shown at this moment, so a fade that interrupts another one does not jump.
// Without useAlpha the target takes over the current alpha, which then stays constant.
void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    Color current = TintColor();
    if (!useAlpha) target.a = current.a;
    m_tintFrom = current;
    m_tintTo = target;
    m_tintUnscaled = ignoreTimeScale;
    m_tintStart = ignoreTimeScale ? Time::UnscaledTimeAsDouble() : Time::GameTimeAsDouble();
    m_tintDuration = duration;
    // A negative duration is raised to 0 so that the end time never lies before the start.
    UIChanges::AnimateUntil(this, m_tintStart + std::max(duration, 0.0f), ignoreTimeScale);
}

Color Graphic::TintColor() const {
    // Without a positive duration the target applies at once, which also avoids dividing by zero.
    if (m_tintDuration <= 0) return m_tintTo;
    double now = m_tintUnscaled ? Time::UnscaledTimeAsDouble() : Time::GameTimeAsDouble();
    // The subtraction is done in double, because a float clock would lose precision after a long
    // run. Halfway through a 0.2 s fade t is 0.5; later it passes 1, so resting at the target
    // relies on Color::Lerp limiting it.
    float t = static_cast<float>((now - m_tintStart) / m_tintDuration);
    return Color::Lerp(m_tintFrom, m_tintTo, t);
}

// Colour plays no part, so a fully transparent graphic can still be hit.
bool Graphic::Raycast(Vector2 screenPoint) const {
    return RectTransformUtility::RectangleContainsScreenPoint(GetRectTransform(), screenPoint);
}

void Graphic::AddLocalQuad(UIMeshBuilder& mesh, const UIDrawContext& ctx, const Rect& r, const Rect& uv,
                           Color32 color, UIVertexMode mode, const Texture* texture) {
    // Corners and UVs use the same order, starting at the minimum corner and going up the left
    // side first; the two arrays must stay in step.
    const Vector2 c[4] = {
        {r.XMin(), r.YMin()}, {r.XMin(), r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.YMin()}};
    const Vector2 t[4] = {
        {uv.XMin(), uv.YMin()}, {uv.XMin(), uv.YMax()}, {uv.XMax(), uv.YMax()}, {uv.XMax(), uv.YMin()}};
    AddLocalQuad(mesh, ctx, c, t, color, mode, texture);
}

void Graphic::AddLocalQuad(UIMeshBuilder& mesh, const UIDrawContext& ctx, const Vector2 corners[4],
                           const Vector2 uvs[4], Color32 color, UIVertexMode mode, const Texture* texture) {
    Vector2 world[4];
    const Matrix4x4& m = *ctx.localToWorld;
    for (int i = 0; i < 4; ++i) {
        Vector3 p = m.MultiplyPoint3x4(Vector3(corners[i].x, corners[i].y, 0));
        world[i] = {p.x, p.y};
    }
    mesh.AddQuad(world, uvs, color, mode, texture);
}

void Graphic::AddLocalRoundedBox(UIMeshBuilder& mesh, const UIDrawContext& ctx, const Rect& quad,
                                 const Rect& box, float radius, float softness, Color32 bottom, Color32 top) {
    const Matrix4x4& m = *ctx.localToWorld;
    // Screen pixels per local unit along each local axis (the box's own frame, rotated or not).
    float sx = std::sqrt(m(0, 0) * m(0, 0) + m(1, 0) * m(1, 0)), sy = std::sqrt(m(0, 1) * m(0, 1) + m(1, 1) * m(1, 1));
    // A box collapsed along either axis shows nothing, and 1 / sx or 1 / sy below would blow up.
    if (sx <= 1e-6f || sy <= 1e-6f) return;
    float s = std::min(sx, sy);
    UIRoundedShape shape;
    shape.halfWidth = box.width * 0.5f * sx;
    shape.halfHeight = box.height * 0.5f * sy;
    // The radius cannot exceed half the shorter side: a 100 x 20 box at scale 2 has half sizes 100
    // and 20, so a radius of 30 becomes 60 and is cut to 20.
    shape.radius = std::clamp(radius * s, 0.0f, std::min(shape.halfWidth, shape.halfHeight));
    shape.softness = std::max(softness * s, 0.5f);
    // One pixel more than the quad asks, so the anti-aliased rim is not cut off.
    Rect q = Rect::MinMax(quad.XMin() - 1 / sx, quad.YMin() - 1 / sy, quad.XMax() + 1 / sx, quad.YMax() + 1 / sy);
    const Vector2 local[4] = {{q.XMin(), q.YMin()}, {q.XMin(), q.YMax()}, {q.XMax(), q.YMax()}, {q.XMax(), q.YMin()}};
    Vector2 world[4], offsets[4];
    Vector2 centre = box.Center();
    for (int i = 0; i < 4; ++i) {
        Vector3 p = m.MultiplyPoint3x4(Vector3(local[i].x, local[i].y, 0));
        world[i] = {p.x, p.y};
        // Offsets are in pixels from the box centre but along the box's own axes, so a rotation
        // does not alter the shape.
        offsets[i] = {(local[i].x - centre.x) * sx, (local[i].y - centre.y) * sy};
    }
    const Color32 colors[4] = {bottom, top, top, bottom};
    mesh.AddRoundedQuad(world, offsets, colors, shape);
}

void Graphic::Reflect(FieldVisitor& v) {
    v.Field("m_Color", m_color);
    v.Field("m_RaycastTarget", m_raycastTarget);
}

}  // namespace eng
