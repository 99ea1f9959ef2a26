/*
 * Turns a list of points into a camera-facing ribbon and submits it as one draw item. WorldPoints
 * yields the points in world space, closed if looped; BuildStrip widens them into vertex pairs,
 * and ComputeWorldBounds boxes the same points. AddDrawItems rebuilds the mesh on each visible
 * call, because the ribbon's shape depends on the camera position.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace eng {

LineRenderer::LineRenderer() { SetShadowCasting(ShadowCastingMode::Off); }
LineRenderer::~LineRenderer() = default;

eng::Material* LineRenderer::FallbackMaterial() const { return eng::Material::DefaultLine(); }

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) count = 0;
    // Added points sit on the last one, so the new segments have zero length until SetPosition
    // moves them.
    Vector3 fill = m_positions.empty() ? Vector3() : m_positions.back();
    m_positions.resize(size_t(count), fill);
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return {};
    return m_positions[size_t(index)];
}

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index < 0 || index >= PositionCount()) return;
    m_positions[size_t(index)] = p;
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
    std::vector<Vector3> pts = m_positions;
    if (!m_useWorldSpace) {
        const Matrix4x4& m = GetTransform()->LocalToWorldMatrix();
        for (Vector3& p : pts) p = m.MultiplyPoint3x4(p);
    }
    // Closing repeats the first point in this copy only, leaving PositionCount unchanged. Two
    // points are not closed, as that would just retrace their single segment.
    if (m_loop && pts.size() > 2) pts.push_back(pts.front());
    return pts;
}

void LineRenderer::BuildStrip(Vector3 cameraPos, MeshData& out) const {
    // Reset before the early return, so a line with fewer than two points yields an empty mesh
    // instead of the previous strip.
    out = MeshData{};
    std::vector<Vector3> pts = WorldPoints();
    if (pts.size() < 2) return;
    // Width and colour run over the strip's length, not its point count.
    std::vector<float> along(pts.size(), 0.0f);
    // Running length: points at x = 0, 1 and 4 give 0, 1 and 4, hence t = 0, 0.25 and 1 below.
    for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + Vector3::Distance(pts[i - 1], pts[i]);
    // When all points coincide the length is 0; dividing by 1 instead keeps t at 0.
    const float total = along.back() > 0.0f ? along.back() : 1.0f;
    out.submeshes.resize(1);
    for (size_t i = 0; i < pts.size(); ++i) {
        Vector3 tangent = i + 1 < pts.size() ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
        // Inner points add the unit directions of both neighbouring segments, so the side bisects
        // the corner however unequal the segment lengths are.
        if (i > 0 && i + 1 < pts.size()) tangent = (pts[i + 1] - pts[i]).Normalized() + (pts[i] - pts[i - 1]).Normalized();
        Vector3 toCam = (cameraPos - pts[i]).Normalized();
        Vector3 side = Vector3::Cross(tangent, toCam).Normalized();
        // A segment pointing straight at the camera has no sideways direction, so world up stands
        // in for the view direction.
        if (side.SqrMagnitude() < 1e-8f) side = Vector3::Cross(tangent, Vector3::up()).Normalized();
        float t = along[i] / total;
        // Each edge lies half the width from the point: curve value 1 with multiplier 0.5 gives
        // 0.25. A negative width collapses to zero instead of swapping the edges.
        float half = 0.5f * std::max(m_widthCurve.Evaluate(t) * m_widthMultiplier, 0.0f);
        Color32 c = Color32::From(Color::Lerp(m_startColor, m_endColor, t));
        out.positions.push_back(pts[i] - side * half);
        out.positions.push_back(pts[i] + side * half);
        out.normals.push_back(toCam);
        out.normals.push_back(toCam);
        out.uvs.push_back({t, 0.0f});
        out.uvs.push_back({t, 1.0f});
        out.colors.push_back(c);
        out.colors.push_back(c);
        if (i + 1 < pts.size()) {
            uint32_t a = uint32_t(i * 2);
            // Point i owns vertices 2i and 2i + 1. For i = 1 the two triangles are 2, 3, 5 and 2,
            // 5, 4.
            out.submeshes[0].insert(out.submeshes[0].end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
}

bool LineRenderer::ComputeWorldBounds(Bounds& out) {
    std::vector<Vector3> pts = WorldPoints();
    if (pts.size() < 2) return false;
    Vector3 mn = pts[0], mx = pts[0];
    for (const Vector3& p : pts) {
        mn = Vector3::Min(mn, p);
        mx = Vector3::Max(mx, p);
    }
    // The ribbon's side turns with the camera, so the box grows by the widest key in all
    // directions; a curve without keys counts as width 1.
    float widest = 0.0f;
    for (const CurveKey& k : m_widthCurve.Keys()) widest = std::max(widest, k.value);
    if (m_widthCurve.Keys().empty()) widest = 1.0f;
    out = Bounds::FromMinMax(mn, mx);
    out.Expand(widest * std::fabs(m_widthMultiplier));
    return true;
}

void LineRenderer::AddDrawItems(RenderContext& ctx, bool visible, bool caster) {
    (void)caster;
    if (!visible) return;
    if (!m_mesh) {
        m_mesh = std::make_unique<eng::Mesh>(MeshData{}, "Line");
        m_mesh->SetDynamic(true);
    }
    BuildStrip(ctx.view->position, m_mesh->EditData());
    // EditData bypasses the bookkeeping, so this must follow the rebuild and precede GetBounds,
    // which would otherwise return the old strip's box.
    m_mesh->MarkModified();
    DrawItem item;
    item.mesh = m_mesh.get();
    item.material = DrawMaterial(0);
    item.sortDistance = (m_mesh->GetBounds().center - ctx.view->position).SqrMagnitude();
    Push(ctx, item, true, false);
}

void LineRenderer::Reflect(FieldVisitor& v) {
    Renderer::Reflect(v);
    v.Field("m_positions", m_positions);
    v.Field("m_useWorldSpace", m_useWorldSpace);
    v.Field("m_loop", m_loop);
    v.Field("m_widthCurve", m_widthCurve);
    v.Field("m_widthMultiplier", m_widthMultiplier);
    v.Field("m_startColor", m_startColor);
    v.Field("m_endColor", m_endColor);
}

}  // namespace eng
