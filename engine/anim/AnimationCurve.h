#pragma once
// A key-framed float curve over time: the data of animation clips, tween curves and line widths.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/anim/Keyframe.h"
#include "engine/object/Reflect.h"

namespace eng {

/// What a curve reads before its first key (pre-wrap) or after its last (post-wrap).
enum class WrapMode : int32_t {
    CLAMP = 0,      ///< the end key's value
    LOOP = 1,       ///< repeats the key range
    PING_PONG = 2,  ///< repeats it forwards, then backwards
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys in any order (sorted here by time; equal times keep their order and make a jump).
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys);

    /// Straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    /// Flat tangents at both ends: a smooth start and stop between the two values.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    /// The curve's value at `time` (seconds); 0 with no keys, the key's value with one.
    float Evaluate(float time) const;

    /// Inserts a key in time order and returns its index. Throws std::invalid_argument on a
    /// non-finite time or value.
    int AddKey(Keyframe key);
    /// A key with flat tangents.
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    /// Replaces the key at `index` (re-sorted by its new time); returns its new index.
    int MoveKey(int index, Keyframe key);
    void RemoveKey(int index);
    void SetKeys(std::vector<Keyframe> keys);
    const std::vector<Keyframe>& Keys() const { return m_keys; }
    int KeyCount() const { return static_cast<int>(m_keys.size()); }
    const Keyframe& operator[](int index) const { return m_keys.at(static_cast<size_t>(index)); }

    /// Time of the first and last key (0 when empty).
    float StartTime() const { return m_keys.empty() ? 0.0f : m_keys.front().time; }
    float EndTime() const { return m_keys.empty() ? 0.0f : m_keys.back().time; }

    WrapMode PreWrapMode() const { return m_preWrapMode; }
    void SetPreWrapMode(WrapMode mode) { m_preWrapMode = mode; }
    WrapMode PostWrapMode() const { return m_postWrapMode; }
    void SetPostWrapMode(WrapMode mode) { m_postWrapMode = mode; }

    void Reflect(FieldVisitor& v);

private:
    std::vector<Keyframe> m_keys;
    WrapMode m_preWrapMode = WrapMode::CLAMP;
    WrapMode m_postWrapMode = WrapMode::CLAMP;
};

}  // namespace eng

ZD_ENUM(eng::WrapMode, CLAMP, LOOP, PING_PONG)
