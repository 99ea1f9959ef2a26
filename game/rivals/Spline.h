#pragma once
// A chain of cubic Bézier curves: knot, handle, handle, knot, ... (3 x curves + 1 points), in the
// spline's local space unless m_isInWorldSpace. Handles follow their knot's mode (free, aligned,
// mirrored). With m_distributedEvaluation equal steps of t cover equal lengths.
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Reflect.h"

namespace ZDGameplay {

class Spline : public eng::Behaviour {
public:
    enum class BezierControlPointMode { Free = 0, Aligned = 1, Mirrored = 2 };

    void Awake() override;
    void Reflect(eng::FieldVisitor& v) override;

    int ControlPointCount() const { return static_cast<int>(m_points.size()); }
    int CurveCount() const { return m_points.empty() ? 0 : (ControlPointCount() - 1) / 3; }
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop);
    const std::vector<eng::Vector3>& Points() const { return m_points; }
    eng::Vector3 GetControlPoint(int index) const { return m_points.at(static_cast<size_t>(index)); }
    void SetControlPoint(int index, eng::Vector3 point);
    BezierControlPointMode GetControlPointMode(int index) const { return m_modes.at(static_cast<size_t>((index + 1) / 3)); }
    void SetControlPointMode(int index, BezierControlPointMode mode);

    /// The point at t (0..1), in world space.
    eng::Vector3 GetPoint(float t) const;
    /// The first derivative at t (not remapped), as a world direction.
    eng::Vector3 GetVelocity(float t) const;
    eng::Vector3 GetDirection(float t) const { return GetVelocity(t).Normalized(); }
    /// The polyline length between two positions, local units, stepping by 1/accuracy of the range.
    float GetLengthApproximately(float startNormalizedT, float endNormalizedT, float accuracy = 100.0f) const;
    /// The sampled point nearest `worldPos` (zero when none) and its position in `normalizedT`.
    eng::Vector3 FindClosestPoint(eng::Vector3 worldPos, float& normalizedT, float accuracy = 100.0f) const;
    /// Inserts a knot half way between knots n-1 and n (n > 0).
    void AddPointAtIndex(int index);
    void InitSpline();
    void Reset();
    bool IsInWorldSpace() const { return m_isInWorldSpace; }
    /// Each curve's share of the whole length, for distributed evaluation.
    void ComputeDistribution();

    static eng::Vector3 GetPointCubic(eng::Vector3 p0, eng::Vector3 p1, eng::Vector3 p2, eng::Vector3 p3, float t);
    static eng::Vector3 GetFirstDerivativeCubic(eng::Vector3 p0, eng::Vector3 p1, eng::Vector3 p2, eng::Vector3 p3,
                                                float t);
    static eng::Vector3 GetPointQuadratic(eng::Vector3 p0, eng::Vector3 p1, eng::Vector3 p2, float t);
    static eng::Vector3 GetFirstDerivativeQuadratic(eng::Vector3 p0, eng::Vector3 p1, eng::Vector3 p2, float t);
    /// 0.2 for accuracy <= 0, else 1/accuracy clamped to 0.001..0.2.
    static float StepSize(float accuracy);

    /// The point at t in the spline's own space (remapped when distributed).
    eng::Vector3 GetLocalPoint(float t) const;

    std::vector<eng::Vector3> m_points;
    std::vector<BezierControlPointMode> m_modes;
    bool m_loop = false;
    bool m_distributedEvaluation = false;
    bool m_isInWorldSpace = false;
    bool m_showDirection = false;
    eng::Color m_directionColour = eng::Color::green();
    int m_stepsPerCurve = 10;
    float m_directionScale = 0.5f;
    bool m_renderWhenNotSelected = false;
    std::vector<float> m_segmentDistribution;

private:
    float Distribute(float u) const;
    // Picks the curve for u and leaves the curve-local t; returns the index of its first point.
    int SelectCurve(float u, float& t) const;
    void EnforceMode(int index);
    eng::Vector3 ToWorld(eng::Vector3 local) const;
};

}  // namespace ZDGameplay

ZD_ENUM(ZDGameplay::Spline::BezierControlPointMode, Free, Aligned, Mirrored)
