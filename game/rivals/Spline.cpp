/*
 * Evaluates, measures and edits a chain of cubic curves that share their end knots. A position
 * from 0 to 1 goes through Distribute, which may remap it by length, then SelectCurve, which picks
 * four points, then the cubic formula, and last ToWorld. Curve i starts at point 3i, and that
 * knot's mode is m_modes[i]. SetControlPoint and SetControlPointMode adjust neighbouring handles
 * but leave the length shares as they were, so ComputeDistribution has to be called after them
 * when distributed evaluation is on.
 */
#include "game/rivals/Spline.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/Transform.h"

namespace ZDGameplay {
using eng::Vector3;

Vector3 Spline::GetPointCubic(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = eng::Mathf::Clamp01(t);
    const float o = 1.0f - t;
    // The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. At t = 0 and t = 1
    // the result is exactly p0 or p3, which is what joins neighbouring curves.
    return p0 * (o * o * o) + p1 * (3.0f * o * o * t) + p2 * (3.0f * o * t * t) + p3 * (t * t * t);
}

Vector3 Spline::GetFirstDerivativeCubic(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = eng::Mathf::Clamp01(t);
    const float o = 1.0f - t;
    return (p1 - p0) * (3.0f * o * o) + (p2 - p1) * (6.0f * o * t) + (p3 - p2) * (3.0f * t * t);
}

Vector3 Spline::GetPointQuadratic(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
    t = eng::Mathf::Clamp01(t);
    const float o = 1.0f - t;
    return p0 * (o * o) + p1 * (2.0f * o * t) + p2 * (t * t);
}

Vector3 Spline::GetFirstDerivativeQuadratic(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
    return (p1 - p0) * (2.0f * (1.0f - t)) + (p2 - p1) * (2.0f * t);
}

float Spline::StepSize(float accuracy) {
    if (accuracy <= 0.0f) return 0.2f;
    // Sampling loops therefore take about 5 to 1000 steps: an accuracy of 100 gives 0.01, while 2
    // gives 0.5, cut to 0.2.
    return std::clamp(1.0f / accuracy, 0.001f, 0.2f);
}

void Spline::Awake() {
    // Points must exist before the shares are measured, so this comes first.
    InitSpline();
    ComputeDistribution();
}

void Spline::InitSpline() {
    if (m_points.empty()) Reset();
    // Content may leave the modes short: one per knot, free by default.
    const size_t knots = static_cast<size_t>(CurveCount() + 1);
    // The list only grows here; surplus modes are kept.
    if (m_modes.size() < knots) m_modes.resize(knots, BezierControlPointMode::Free);
}

void Spline::Reset() {
    m_points = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    m_modes = {BezierControlPointMode::Free, BezierControlPointMode::Free};
    ComputeDistribution();
}

void Spline::ComputeDistribution() {
    const int curves = CurveCount();
    // These equal shares stay in force when the measured length is 0, as when all points coincide.
    m_segmentDistribution.assign(static_cast<size_t>(std::max(curves, 0)), curves > 0 ? 1.0f / curves : 0.0f);
    if (curves <= 0) return;
    // GetLengthApproximately samples through GetLocalPoint, which would remap by the very shares
    // being measured, so the flag is off meanwhile and put back at the end.
    const bool distributed = m_distributedEvaluation;
    m_distributedEvaluation = false;  // lengths along the curves as they are
    const float total = GetLengthApproximately(0.0f, 1.0f, 100.0f);
    if (total > 0.0f)
        for (int i = 0; i < curves; ++i) {
            const float a = static_cast<float>(i) / curves, b = static_cast<float>(i + 1) / curves;
            m_segmentDistribution[static_cast<size_t>(i)] = GetLengthApproximately(a, b, 100.0f) / total;
        }
    m_distributedEvaluation = distributed;
}

// Finds the curve in which the length fraction u falls and returns the matching curve-count
// fraction. With shares 0.25 and 0.75, u = 0.5 lies in the second curve and becomes 1/2 + (0.25 /
// 0.75) / 2, about 0.667. Inside a curve the remap is linear, so it evens out curves of different
// length, not changes of speed within one.
float Spline::Distribute(float u) const {
    const int curves = CurveCount();
    if (!m_distributedEvaluation || curves <= 0 || m_segmentDistribution.size() != static_cast<size_t>(curves))
        return u;
    float before = 0.0f;
    for (int i = 0; i < curves; ++i) {
        const float share = m_segmentDistribution[static_cast<size_t>(i)];
        // The last curve takes whatever is left, because sampled shares need not add up to exactly
        // 1; a result above 1 is caught by SelectCurve.
        if (before + share >= u || i == curves - 1) {
            // A curve without length has nothing to divide by, so its start is returned.
            if (!(share > 0.0f)) return static_cast<float>(i) / curves;
            return static_cast<float>(i) / curves + (u - before) / share / curves;
        }
        before += share;
    }
    return u;
}

// Needs at least one curve, which both callers check first. With two curves, u = 0.75 scales to
// 1.5: the second curve, first point 3, t = 0.5.
int Spline::SelectCurve(float u, float& t) const {
    const int curves = CurveCount();
    // Scaling u = 1 would select a curve past the last one. With 7 points this returns 3, the
    // start of the final four.
    if (u >= 1.0f) {
        t = 1.0f;
        return ControlPointCount() - 4;
    }
    u = eng::Mathf::Clamp01(u) * curves;
    const int i = static_cast<int>(std::floor(u));
    t = u - i;
    return i * 3;
}

Vector3 Spline::ToWorld(Vector3 local) const {
    return m_isInWorldSpace ? local : GetTransform()->TransformPoint(local);
}

Vector3 Spline::GetLocalPoint(float t) const {
    if (CurveCount() <= 0) return m_points.empty() ? Vector3() : m_points[0];
    float ct = 0.0f;
    const int i = SelectCurve(Distribute(t), ct);
    return GetPointCubic(m_points[i], m_points[i + 1], m_points[i + 2], m_points[i + 3], ct);
}

Vector3 Spline::GetPoint(float t) const {
    return ToWorld(GetLocalPoint(t));
}

Vector3 Spline::GetVelocity(float t) const {
    if (CurveCount() <= 0) return {};
    float ct = 0.0f;
    const int i = SelectCurve(t, ct);
    // The length of d is speed per unit of the curve's own t, not of the whole spline's t.
    const Vector3 d = GetFirstDerivativeCubic(m_points[i], m_points[i + 1], m_points[i + 2], m_points[i + 3], ct);
    if (m_isInWorldSpace) return d;
    // A direction: the transformed point less the transform's own world position.
    const eng::Transform* tr = GetTransform();
    return tr->TransformPoint(d) - tr->Position();
}

float Spline::GetLengthApproximately(float s, float e, float accuracy) const {
    // The ends may come in either order and are cut to 0..1; an empty range has length 0.
    const float from = std::max(std::min(s, e), 0.0f), to = std::min(std::max(s, e), 1.0f);
    if (!(to > from)) return 0.0f;
    const float step = (to - from) * StepSize(accuracy);
    float length = 0.0f;
    Vector3 last = GetLocalPoint(from);
    for (float u = from + step; u < to; u += step) {
        const Vector3 p = GetLocalPoint(u);
        length += Vector3::Distance(last, p);
        last = p;
    }
    // The last piece is added separately so that the polyline ends exactly at `to`, however the
    // steps round.
    return length + Vector3::Distance(last, GetLocalPoint(to));
}

Vector3 Spline::FindClosestPoint(Vector3 worldPos, float& normalizedT, float accuracy) const {
    normalizedT = -1.0f;
    Vector3 best;
    float bestSq = INFINITY;
    const float step = StepSize(accuracy);
    for (int k = 0;; ++k) {
        // Computed from k each time so that rounding does not build up; u = 1 itself is not
        // sampled.
        const float u = k * step;
        if (!(u < 1.0f)) break;
        const Vector3 p = GetPoint(u);
        const float sq = (p - worldPos).SqrMagnitude();
        if (sq < bestSq) {
            bestSq = sq;
            best = p;
            normalizedT = u;
        }
    }
    // normalizedT is still -1 if no distance compared below infinity, as with NaN coordinates.
    return normalizedT < 0.0f ? Vector3() : best;
}

void Spline::SetLoop(bool loop) {
    m_loop = loop;
    if (loop && !m_modes.empty() && !m_points.empty()) {
        m_modes.back() = m_modes.front();
        // Setting the first knot to its own place moves no handle, but with m_loop already set it
        // copies that knot onto the last one and applies the mode across the seam.
        SetControlPoint(0, m_points[0]);
    }
}

void Spline::SetControlPoint(int index, Vector3 point) {
    if (index < 0 || index >= ControlPointCount()) return;
    const int count = ControlPointCount();
    // Every third point is a knot, and its handles move by the same delta to keep the curve's
    // shape around it. In a loop the first and last knots are one place: with 7 points, moving
    // point 0 also shifts 1 and 5 and puts 6 on it.
    if (index % 3 == 0) {
        const Vector3 delta = point - m_points[static_cast<size_t>(index)];
        if (m_loop) {
            if (index == 0) {
                m_points[1] += delta;
                m_points[static_cast<size_t>(count - 2)] += delta;
                m_points[static_cast<size_t>(count - 1)] = point;
            } else if (index == count - 1) {
                m_points[0] = point;
                m_points[1] += delta;
                m_points[static_cast<size_t>(index - 1)] += delta;
            } else {
                m_points[static_cast<size_t>(index - 1)] += delta;
                m_points[static_cast<size_t>(index + 1)] += delta;
            }
        } else {
            if (index > 0) m_points[static_cast<size_t>(index - 1)] += delta;
            if (index + 1 < count) m_points[static_cast<size_t>(index + 1)] += delta;
        }
    }
    m_points[static_cast<size_t>(index)] = point;
    EnforceMode(index);
}

void Spline::SetControlPointMode(int index, BezierControlPointMode mode) {
    // A knot and its two handles share a mode: points 2, 3 and 4 all give 1.
    const int modeIndex = (index + 1) / 3;
    if (modeIndex < 0 || modeIndex >= static_cast<int>(m_modes.size())) return;
    m_modes[static_cast<size_t>(modeIndex)] = mode;
    if (m_loop) {
        if (modeIndex == 0) m_modes.back() = mode;
        else if (modeIndex == static_cast<int>(m_modes.size()) - 1) m_modes.front() = mode;
    }
    EnforceMode(index);
}

// Recomputes the handle opposite the edited one from the knot's mode. Free knots are left alone,
// as are the end knots of an open spline, which have a handle on one side only.
void Spline::EnforceMode(int index) {
    const int modeIndex = (index + 1) / 3;
    if (modeIndex < 0 || modeIndex >= static_cast<int>(m_modes.size())) return;
    const BezierControlPointMode mode = m_modes[static_cast<size_t>(modeIndex)];
    if (mode == BezierControlPointMode::Free ||
        (!m_loop && (modeIndex == 0 || modeIndex == static_cast<int>(m_modes.size()) - 1)))
        return;
    const int count = ControlPointCount();
    const int middle = modeIndex * 3;
    // Steps across the seam of a loop, skipping the doubled knot: with 7 points, -1 becomes 5 and
    // 7 becomes 1.
    auto wrap = [count](int i) { return i < 0 ? count - 2 : (i >= count ? 1 : i); };
    int fixedIndex, enforcedIndex;
    // The edited handle stays and the other gives way; when the knot itself was edited, the handle
    // before it stays.
    if (index <= middle) {
        fixedIndex = wrap(middle - 1);
        enforcedIndex = wrap(middle + 1);
    } else {
        fixedIndex = wrap(middle + 1);
        enforcedIndex = wrap(middle - 1);
    }
    const Vector3 k = m_points[static_cast<size_t>(middle)];
    // On one axis, with the knot at 3, the fixed handle at 1 and the other at 4, Mirrored puts the
    // other at 5, while Aligned keeps its distance of 1 and leaves it at 4.
    Vector3 tangent = k - m_points[static_cast<size_t>(fixedIndex)];
    if (mode == BezierControlPointMode::Aligned)
        tangent = tangent.Normalized() * Vector3::Distance(k, m_points[static_cast<size_t>(enforcedIndex)]);
    m_points[static_cast<size_t>(enforcedIndex)] = k + tangent;
}

void Spline::AddPointAtIndex(int n) {
    if (n <= 0 || 3 * n >= ControlPointCount()) return;
    const Vector3 a = m_points[static_cast<size_t>(3 * n - 3)], b = m_points[static_cast<size_t>(3 * n)];
    const Vector3 mid = (a + b) * 0.5f;
    // Inserting before the old curve's second handle keeps the knot, handle, handle pattern: for n
    // = 1 the new handle, knot and handle go between points 1 and 2.
    const auto at = m_points.begin() + (3 * n - 1);
    m_points.insert(at, {mid - Vector3(1, 0, 0), mid, mid + Vector3(1, 0, 0)});
    m_modes.push_back(m_modes.empty() ? BezierControlPointMode::Free : m_modes.back());
    EnforceMode(ControlPointCount() - 4);
    if (m_loop) {
        m_points.back() = m_points.front();
        m_modes.back() = m_modes.front();
        EnforceMode(0);
    }
    // Distribute ignores shares whose count differs from the curve count, so the new curve needs a
    // fresh set.
    ComputeDistribution();
}

// m_segmentDistribution is not visited, since Awake rebuilds it from the points.
void Spline::Reflect(eng::FieldVisitor& v) {
    v.Field("m_points", m_points);
    v.Field("m_modes", m_modes);
    v.Field("m_loop", m_loop);
    v.Field("m_distributedEvaluation", m_distributedEvaluation);
    v.Field("m_isInWorldSpace", m_isInWorldSpace);
    v.Field("m_showDirection", m_showDirection);
    v.Field("m_directionColour", m_directionColour);
    v.Field("m_stepsPerCurve", m_stepsPerCurve);
    v.Field("m_directionScale", m_directionScale);
    v.Field("m_renderWhenNotSelected", m_renderWhenNotSelected);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::Spline);
