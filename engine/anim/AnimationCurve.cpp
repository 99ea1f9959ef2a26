/*
 * Evaluates a float curve from keys held in ascending time order. Evaluate first brings the time
 * into the key range by the wrap mode of the side it left, then binary-searches for the two keys
 * around it and blends them in EvaluateSegment. The search relies on sorted keys, so each way of
 * changing them either inserts in place or sorts again.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/base/Mathf.h"

namespace eng {

void Keyframe::Reflect(FieldVisitor& v) {
    v.Field("time", time);
    v.Field("value", value);
    v.Field("inTangent", inTangent);
    v.Field("outTangent", outTangent);
    v.Field("interpolation", interpolation);
}

namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

// A NaN time would break the ordering that sorting and searching depend on. Tangents are not
// checked, since a non-finite one has a meaning in EvaluateSegment.
void CheckKey(const Keyframe& key) {
    if (!std::isfinite(key.time) || !std::isfinite(key.value))
        throw std::invalid_argument("AnimationCurve: key time and value must be finite (time " +
                                    std::to_string(key.time) + ", value " + std::to_string(key.value) + ")");
}

// Maps a time outside [start, end] back into it for the loop modes.
float WrapTime(float time, float start, float end, WrapMode mode) {
    const float length = end - start;
    switch (mode) {
        case WrapMode::LOOP:
            // With keys from 1 to 3, time 3.5 is 2.5 past the start and wraps by the length 2 to
            // 0.5, giving 1.5; ping-pong runs backwards there and gives 2.5.
            return start + Mathf::Repeat(time - start, length);
        case WrapMode::PING_PONG:
            return start + Mathf::PingPong(time - start, length);
        case WrapMode::CLAMP:
            break;
    }
    return std::clamp(time, start, end);
}

float EvaluateSegment(const Keyframe& a, const Keyframe& b, float time) {
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    const float s = (time - a.time) / span;
    // The left key alone decides how the segment is interpolated.
    switch (a.interpolation) {
        case KeyInterpolation::CONSTANT:
            return a.value;
        case KeyInterpolation::LINEAR:
            return a.value + (b.value - a.value) * s;
        case KeyInterpolation::CUBIC:
            break;
    }
    // An infinite tangent on either side makes a step: the left value holds until the next key.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Cubic Hermite blend. Tangents are slopes per unit of time, so span scales them to the 0..1
    // range of s. From value 0 to 10 over 2 seconds with flat tangents, the midpoint is 5; an
    // outTangent of 4 adds 0.125 * 2 * 4 = 1.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero, so they get slope 0 and the two keys form a jump.
    const float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0.0f;
    return AnimationCurve({Keyframe(timeStart, valueStart, 0, slope), Keyframe(timeEnd, valueEnd, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({Keyframe(timeStart, value), Keyframe(timeEnd, value)});
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) return 0.0f;
    const float start = m_keys.front().time;
    const float end = m_keys.back().time;
    // Without a positive range there is nothing to wrap or interpolate: keys sharing one time act
    // as a step from the first value to the last.
    if (m_keys.size() == 1 || !(end > start)) return time < end ? m_keys.front().value : m_keys.back().value;
    // NaN fails every comparison below, so the search would return the end iterator and
    // dereference it.
    if (std::isnan(time)) return m_keys.front().value;
    if (time < start)
        time = WrapTime(time, start, end, m_preWrapMode);
    else if (time > end)
        time = WrapTime(time, start, end, m_postWrapMode);
    // Ensures that the search finds a later key. A looping curve also gives its last value exactly
    // at the end time, and starts over only beyond it.
    if (time >= end) return m_keys.back().value;
    // First key strictly after `time`; the segment starts one before it.
    const auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    if (next == m_keys.begin()) return m_keys.front().value;
    return EvaluateSegment(*(next - 1), *next, time);
}

int AnimationCurve::AddKey(Keyframe key) {
    CheckKey(key);
    // Inserts after keys of equal time, so the newest one supplies the value from that time on.
    const auto at = std::upper_bound(m_keys.begin(), m_keys.end(), key, EarlierKey);
    const auto inserted = m_keys.insert(at, key);
    return static_cast<int>(inserted - m_keys.begin());
}

int AnimationCurve::MoveKey(int index, Keyframe key) {
    // Checked before the removal, so an invalid key throws with the curve still intact.
    CheckKey(key);
    RemoveKey(index);
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= KeyCount())
        throw std::out_of_range("AnimationCurve: no key " + std::to_string(index) + " (" +
                                std::to_string(KeyCount()) + " keys)");
    m_keys.erase(m_keys.begin() + index);
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // All keys are checked before m_keys is touched, so a throw keeps the old curve.
    for (const auto& k : keys) CheckKey(k);
    std::stable_sort(keys.begin(), keys.end(), EarlierKey);
    m_keys = std::move(keys);
}

void AnimationCurve::Reflect(FieldVisitor& v) {
    v.Field("m_keys", m_keys);
    v.Field("m_preWrapMode", m_preWrapMode);
    v.Field("m_postWrapMode", m_postWrapMode);
    // Content may list keys in any order; evaluation relies on time order.
    if (v.AssignsFields()) std::stable_sort(m_keys.begin(), m_keys.end(), EarlierKey);
}

}  // namespace eng
