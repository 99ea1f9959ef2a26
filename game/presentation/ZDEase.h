#pragma once
// Easing curves for tweens: 32 named types and the functions behind them, all in single precision.
// The functions do not clamp their input (the circle curves give NaN outside [0, 1]); the tween
// routines clamp where they are asked to.
#include <cstdint>
#include <functional>

#include "engine/object/Reflect.h"

namespace eng {
class AnimationCurve;
}

namespace ZDGameplay {

class ZDEase final {
public:
    enum class Type : int32_t {
        LINEAR = 0,
        IN_SINE = 1,
        OUT_SINE = 2,
        IN_OUT_SINE = 3,
        IN_BACK = 4,
        OUT_BACK = 5,
        IN_OUT_BACK = 6,
        IN_QUAD = 7,
        OUT_QUAD = 8,
        IN_OUT_QUAD = 9,
        IN_CUBIC = 10,
        OUT_CUBIC = 11,
        IN_OUT_CUBIC = 12,
        IN_QUART = 13,
        OUT_QUART = 14,
        IN_OUT_QUART = 15,
        IN_QUINT = 16,
        OUT_QUINT = 17,
        IN_OUT_QUINT = 18,
        IN_EXPO = 19,
        OUT_EXPO = 20,
        IN_OUT_EXPO = 21,
        IN_CIRC = 22,
        OUT_CIRC = 23,
        IN_OUT_CIRC = 24,
        IN_ELASTIC = 25,
        OUT_ELASTIC = 26,
        IN_OUT_ELASTIC = 27,
        IN_BOUNCE = 28,
        OUT_BOUNCE = 29,
        IN_OUT_BOUNCE = 30,
        /// No curve of its own: eases as LINEAR; elsewhere a marker for "no tween at all".
        NONE = 31,
    };

    /// Progress in, eased value out. Either one of the functions below or a closure over a curve;
    /// built once per tween, so calling it never allocates.
    using EaseFunction = std::function<float(float)>;

    static constexpr float IN_BACK_C1 = 1.70158f;
    static constexpr float IN_BACK_C3 = 2.70158f;
    static constexpr float OUT_BACK_C1 = 1.70158f;
    static constexpr float OUT_BACK_C3 = 2.70158f;
    static constexpr float IN_OUT_BACK_C1 = 1.70158f;
    static constexpr float IN_OUT_BACK_C2 = 2.5949094f;
    static constexpr float OUT_BOUNCE_N1 = 7.5625f;
    static constexpr float OUT_BOUNCE_D1 = 2.75f;

    /// The function of a type; LINEAR, NONE and values outside the enumeration give Linear.
    static EaseFunction GetEase(Type type);
    /// A closure that evaluates a copy of `curve` at t (later edits to the curve do not reach it);
    /// Linear when no curve is given.
    static EaseFunction GetEase(const eng::AnimationCurve* curve);
    /// The plain function pointer behind GetEase(type), for callers that want no wrapper.
    static float (*GetEaseFunction(Type type))(float);

    static float Linear(float x);
    static float EaseInSine(float x);
    static float EaseOutSine(float x);
    static float EaseInOutSine(float x);
    static float EaseInBack(float x);
    static float EaseOutBack(float x);
    static float EaseInOutBack(float x);
    static float EaseInQuad(float x);
    static float EaseOutQuad(float x);
    static float EaseInOutQuad(float x);
    static float EaseInCubic(float x);
    static float EaseOutCubic(float x);
    static float EaseInOutCubic(float x);
    static float EaseInQuart(float x);
    static float EaseOutQuart(float x);
    static float EaseInOutQuart(float x);
    static float EaseInQuint(float x);
    static float EaseOutQuint(float x);
    static float EaseInOutQuint(float x);
    static float EaseInExpo(float x);
    static float EaseOutExpo(float x);
    static float EaseInOutExpo(float x);
    static float EaseInCirc(float x);
    static float EaseOutCirc(float x);
    static float EaseInOutCirc(float x);
    static float EaseInElastic(float x);
    static float EaseOutElastic(float x);
    static float EaseInOutElastic(float x);
    static float EaseInBounce(float x);
    static float EaseOutBounce(float x);
    static float EaseInOutBounce(float x);

    ZDEase() = delete;
};

}  // namespace ZDGameplay

ZD_ENUM(ZDGameplay::ZDEase::Type, LINEAR, IN_SINE, OUT_SINE, IN_OUT_SINE, IN_BACK, OUT_BACK, IN_OUT_BACK,
        IN_QUAD, OUT_QUAD, IN_OUT_QUAD, IN_CUBIC, OUT_CUBIC, IN_OUT_CUBIC, IN_QUART, OUT_QUART, IN_OUT_QUART,
        IN_QUINT, OUT_QUINT, IN_OUT_QUINT, IN_EXPO, OUT_EXPO, IN_OUT_EXPO, IN_CIRC, OUT_CIRC, IN_OUT_CIRC,
        IN_ELASTIC, OUT_ELASTIC, IN_OUT_ELASTIC, IN_BOUNCE, OUT_BOUNCE, IN_OUT_BOUNCE, NONE)
