#include "engine/ui/Graphic.h"

#include <algorithm>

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

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    Color current = TintColor();
    if (!useAlpha) target.a = current.a;
    m_tintFrom = current;
    m_tintTo = target;
    m_tintUnscaled = ignoreTimeScale;
    m_tintStart = ignoreTimeScale ? Time::UnscaledTimeAsDouble() : Time::GameTimeAsDouble();
    m_tintDuration = duration;
    UIChanges::AnimateUntil(this, m_tintStart + std::max(duration, 0.0f), ignoreTimeScale);
}

Color Graphic::TintColor() const {
    if (m_tintDuration <= 0) return m_tintTo;
    double now = m_tintUnscaled ? Time::UnscaledTimeAsDouble() : Time::GameTimeAsDouble();
    float t = static_cast<float>((now - m_tintStart) / m_tintDuration);
    return Color::Lerp(m_tintFrom, m_tintTo, t);
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    return RectTransformUtility::RectangleContainsScreenPoint(GetRectTransform(), screenPoint);
}

void Graphic::AddLocalQuad(UIMeshBuilder& mesh, const UIDrawContext& ctx, const Rect& r, const Rect& uv,
                           Color32 color, UIVertexMode mode, const Texture* texture) {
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

void Graphic::Reflect(FieldVisitor& v) {
    v.Field("m_Color", m_color);
    v.Field("m_RaycastTarget", m_raycastTarget);
}

}  // namespace eng
