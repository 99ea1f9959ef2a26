#pragma once
// A strip through a list of points that turns to face the camera, with a width curve over its
// length (0 at the first point, 1 at the last) and colours blended from start to end.
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector3.h"
#include "engine/base/MeshData.h"
#include "engine/render/Renderer.h"
#include "engine/render/WidthCurve.h"

namespace eng {

class Mesh;

class LineRenderer : public Renderer {
public:
    LineRenderer();
    ~LineRenderer() override;

    int PositionCount() const { return static_cast<int>(m_positions.size()); }
    /// Grows with copies of the last point (or the origin), or drops points from the end.
    void SetPositionCount(int count);
    Vector3 GetPosition(int index) const;
    /// An index outside 0..PositionCount()-1 is ignored.
    void SetPosition(int index, Vector3 p);
    void SetPositions(const std::vector<Vector3>& points) { m_positions = points; }
    const std::vector<Vector3>& Positions() const { return m_positions; }

    /// Points are world positions (true) or local to the object's transform.
    bool UseWorldSpace() const { return m_useWorldSpace; }
    void SetUseWorldSpace(bool w) { m_useWorldSpace = w; }
    bool Loop() const { return m_loop; }
    void SetLoop(bool l) { m_loop = l; }
    const WidthCurve& GetWidthCurve() const { return m_widthCurve; }
    void SetWidthCurve(WidthCurve c) { m_widthCurve = std::move(c); }
    float WidthMultiplier() const { return m_widthMultiplier; }
    void SetWidthMultiplier(float w) { m_widthMultiplier = w; }
    /// Constant width curve from `start` to `end`.
    void SetWidth(float start, float end) { m_widthCurve = WidthCurve::Linear(start, end); }
    Color StartColor() const { return m_startColor; }
    void SetStartColor(Color c) { m_startColor = c; }
    Color EndColor() const { return m_endColor; }
    void SetEndColor(Color c) { m_endColor = c; }

    /// The strip as built for a camera at `cameraPos` (world space).
    void BuildStrip(Vector3 cameraPos, MeshData& out) const;

    void Reflect(FieldVisitor& v) override;

protected:
    bool ComputeWorldBounds(Bounds& out) override;
    void AddDrawItems(RenderContext& ctx, bool visible, bool caster) override;
    eng::Material* FallbackMaterial() const override;

private:
    std::vector<Vector3> WorldPoints() const;

    std::vector<Vector3> m_positions;
    bool m_useWorldSpace = true;
    bool m_loop = false;
    WidthCurve m_widthCurve = WidthCurve::Constant(1.0f);
    float m_widthMultiplier = 1.0f;
    Color m_startColor = Color::white();
    Color m_endColor = Color::white();
    std::unique_ptr<eng::Mesh> m_mesh;
};

}  // namespace eng
