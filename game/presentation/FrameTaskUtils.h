#pragma once
// Tween and wait routines. Each operation only builds a frame task and returns it unstarted; the
// caller picks the host (`host->StartTask(task)`, or the shared host). Nothing is shared between
// routines: two tweens on one target both write it every frame, and the one stepped last wins.
//
// Timing, told on MoveTo: the public tween's first step chooses the ease function and runs the
// inner routine nested (its first step comes at once, in the same frame). The inner routine writes
// one value per frame, the first one already a frame's delta time into the tween, while elapsed <=
// duration; the step after elapsed passes the duration writes the exact end value and then calls
// finishedCallback. Under time scale 0 a scaled-time tween keeps writing the same value.
//
// Targets are held weakly: a target destroyed while its tween runs ends the tween at its next write
// (a warning is logged) and the finished callback is not called. A duration of 0 or less completes
// the curve at once instead of dividing by zero.
//
// The curve overloads take a pointer (null for none) and copy the curve when built. Unlike the
// type overloads, their curve parameter has no default, so that a call without either is not
// ambiguous.
#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/anim/AnimationCurve.h"
#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/base/Vector3.h"
#include "engine/object/Ref.h"
#include "engine/object/Transform.h"
#include "engine/object/FrameTask.h"
#include "game/presentation/ZDEase.h"

namespace ZDGameplay {

/// A target whose whole colour a tween writes (UI graphic, sprite renderer, material):
/// `SetColor(c)` and `GetColor()` (or a `Color()` getter).
template <typename T>
concept TweenColourTarget = std::derived_from<T, eng::Object> && requires(T& t, const T& ct, eng::Color c) {
    t.SetColor(c);
    requires requires {
        { ct.GetColor() } -> std::convertible_to<eng::Color>;
    } || requires {
        { ct.Color() } -> std::convertible_to<eng::Color>;
    };
};
/// A target with an alpha of its own (UI canvas group): `SetAlpha(a)` and `Alpha()` (or `GetAlpha()`).
template <typename T>
concept TweenAlphaTarget =
    std::derived_from<T, eng::Object> && !TweenColourTarget<T> && requires(T & t, const T& ct, float a) {
    t.SetAlpha(a);
    requires requires {
        { ct.Alpha() } -> std::convertible_to<float>;
    } || requires {
        { ct.GetAlpha() } -> std::convertible_to<float>;
    };
};
/// A renderer: `Material()` gives its own material instance (made on first use), which carries the colour.
template <typename T>
concept TweenMaterialOwner = std::derived_from<T, eng::Object> && !TweenColourTarget<T> && requires(T & t) {
    { t.Material() } -> std::convertible_to<const volatile void*>;
}
&&TweenColourTarget<std::remove_cvref_t<std::remove_pointer_t<decltype(std::declval<T&>().Material())>>>;

namespace detail {
template <TweenColourTarget T>
eng::Color ReadColour(const T& t) {
    if constexpr (requires { t.GetColor(); })
        return t.GetColor();
    else
        return t.Color();
}
}  // namespace detail

class FrameTaskUtils final {
public:
    using Type = ZDEase::Type;
    using EaseFunction = ZDEase::EaseFunction;
    using Curve = eng::AnimationCurve;
    using Callback = std::function<void()>;
    using FloatCallback = std::function<void(float)>;
    using VectorCallback = std::function<void(eng::Vector3)>;
    using ColourCallback = std::function<void(eng::Color)>;

    // ---- waits

    /// Waits `delayInSeconds` of scaled time, then calls back (in the step after the wait).
    static eng::FrameTask Delay(float delayInSeconds, Callback finishedCallback);
    /// The same in real (unscaled) time.
    static eng::FrameTask DelayRealtime(float delayInSeconds, Callback finishedCallback);
    /// Waits for the next frame `frames` times, then calls back; at once for `frames` <= 0.
    static eng::FrameTask WaitFrames(int frames, Callback finishedCallback);
    /// Calls back at the end of the current frame, after rendering.
    static eng::FrameTask WaitForEndOfFrame(Callback finishedCallback);

    // ---- transform tweens (positions and scales; rotation targets are Euler angles in degrees)

    static eng::FrameTask MoveTo(eng::Transform* transform, eng::Vector3 origin, eng::Vector3 target,
                                 float duration, Type type = Type::LINEAR, VectorCallback onValueChanged = {},
                                 Callback finishedCallback = {}, bool clamp = true,
                                 bool unscaledTime = false);
    static eng::FrameTask MoveTo(eng::Transform* transform, eng::Vector3 origin, eng::Vector3 target,
                                 float duration, const Curve* curve, VectorCallback onValueChanged = {},
                                 Callback finishedCallback = {}, bool clamp = true,
                                 bool unscaledTime = false);
    static eng::FrameTask MoveToLocal(eng::Transform* transform, eng::Vector3 origin, eng::Vector3 target,
                                      float duration, Type type = Type::LINEAR,
                                      VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                      bool clamp = true, bool unscaledTime = false);
    static eng::FrameTask MoveToLocal(eng::Transform* transform, eng::Vector3 origin, eng::Vector3 target,
                                      float duration, const Curve* curve, VectorCallback onValueChanged = {},
                                      Callback finishedCallback = {}, bool clamp = true,
                                      bool unscaledTime = false);
    /// Writes the local scale.
    static eng::FrameTask ScaleTo(eng::Transform* transform, eng::Vector3 startScale, eng::Vector3 endScale,
                                  float duration, Type type = Type::LINEAR,
                                  VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                  bool clamp = true, bool unscaledTime = false);
    static eng::FrameTask ScaleTo(eng::Transform* transform, eng::Vector3 startScale, eng::Vector3 endScale,
                                  float duration, const Curve* curve, VectorCallback onValueChanged = {},
                                  Callback finishedCallback = {}, bool clamp = true,
                                  bool unscaledTime = false);
    /// From the rotation the transform has at the first step to Euler angles `targetRot`, by
    /// normalised linear interpolation; samples while elapsed < duration (strict), t never clamped.
    /// The value callback gets the Euler angles written.
    static eng::FrameTask RotateTo(eng::Transform* transform, eng::Vector3 targetRot, float duration,
                                   Type type = Type::LINEAR, VectorCallback onValueChanged = {},
                                   Callback finishedCallback = {}, bool clamp = true,
                                   bool unscaledTime = false);
    static eng::FrameTask RotateTo(eng::Transform* transform, eng::Vector3 targetRot, float duration,
                                   const Curve* curve, VectorCallback onValueChanged = {},
                                   Callback finishedCallback = {}, bool clamp = true,
                                   bool unscaledTime = false);
    static eng::FrameTask RotateToLocal(eng::Transform* transform, eng::Vector3 targetRot, float duration,
                                        Type type = Type::LINEAR, VectorCallback onValueChanged = {},
                                        Callback finishedCallback = {}, bool clamp = true,
                                        bool unscaledTime = false);
    static eng::FrameTask RotateToLocal(eng::Transform* transform, eng::Vector3 targetRot, float duration,
                                        const Curve* curve, VectorCallback onValueChanged = {},
                                        Callback finishedCallback = {}, bool clamp = true,
                                        bool unscaledTime = false);
    /// Turns the world rotation to `targetRot` by spherical interpolation in 1 / rotationSpeed
    /// seconds; the first step writes the start rotation, and the step in which progress reaches 1
    /// writes the exact end and calls back.
    static eng::FrameTask Rotate(eng::Transform* transform, eng::Vector3 targetRot, float rotationSpeed,
                                 Type type = Type::LINEAR, VectorCallback onValueChanged = {},
                                 Callback finishedCallback = {}, bool unscaledTime = false);
    static eng::FrameTask Rotate(eng::Transform* transform, eng::Vector3 targetRot, float rotationSpeed,
                                 const Curve* curve, VectorCallback onValueChanged = {},
                                 Callback finishedCallback = {}, bool unscaledTime = false);

    // ---- value tweens: the value callback is required; no exact end value follows the last sample

    static eng::FrameTask LerpFloat(float startValue, float endValue, float duration,
                                    FloatCallback valueChangedCallback, Callback finishedCallback = {},
                                    Type type = Type::LINEAR, bool clamp = true, bool unscaledTime = false);
    static eng::FrameTask LerpFloat(float startValue, float endValue, float duration,
                                    FloatCallback valueChangedCallback, Callback finishedCallback,
                                    const Curve* curve, bool clamp = true, bool unscaledTime = false);
    static eng::FrameTask LerpVector(eng::Vector3 startValue, eng::Vector3 endValue, float duration,
                                     VectorCallback valueChangedCallback, Type type = Type::LINEAR,
                                     Callback finishedCallback = {}, bool clamp = true,
                                     bool unscaledTime = false);
    static eng::FrameTask LerpVector(eng::Vector3 startValue, eng::Vector3 endValue, float duration,
                                     VectorCallback valueChangedCallback, const Curve* curve,
                                     Callback finishedCallback = {}, bool clamp = true,
                                     bool unscaledTime = false);
    static eng::FrameTask LerpColour(eng::Color startColour, eng::Color endColour, float duration,
                                     ColourCallback valueChangedCallback, Type type = Type::LINEAR,
                                     Callback finishedCallback = {}, bool clamp = true,
                                     bool unscaledTime = false);
    static eng::FrameTask LerpColour(eng::Color startColour, eng::Color endColour, float duration,
                                     ColourCallback valueChangedCallback, const Curve* curve,
                                     Callback finishedCallback = {}, bool clamp = true,
                                     bool unscaledTime = false);

    // ---- colour tweens on a target (written first, then onValueChanged gets the colour)

    template <TweenColourTarget T>
    static eng::FrameTask LerpGraphicColour(T* graphic, eng::Color startColour, eng::Color endColour,
                                            float duration, Type type = Type::LINEAR,
                                            ColourCallback onValueChanged = {},
                                            Callback finishedCallback = {}, bool clamp = true,
                                            bool unscaledTime = false) {
        return TwoStep(EaseChoice{type, std::nullopt, false},
                       ColourOnTarget(graphic, startColour, endColour, duration, std::move(onValueChanged),
                                      std::move(finishedCallback), clamp, unscaledTime));
    }
    template <TweenColourTarget T>
    static eng::FrameTask LerpGraphicColour(T* graphic, eng::Color startColour, eng::Color endColour,
                                            float duration, const Curve* curve,
                                            ColourCallback onValueChanged = {},
                                            Callback finishedCallback = {}, bool clamp = true,
                                            bool unscaledTime = false) {
        return TwoStep(ChoiceOf(curve),
                       ColourOnTarget(graphic, startColour, endColour, duration, std::move(onValueChanged),
                                      std::move(finishedCallback), clamp, unscaledTime));
    }
    /// Sprite renderers: as LerpGraphicColour.
    template <TweenColourTarget T, typename E>
    static eng::FrameTask LerpSpriteColour(T* sprite, eng::Color startColour, eng::Color endColour,
                                           float duration, E typeOrCurve, ColourCallback onValueChanged = {},
                                           Callback finishedCallback = {}, bool clamp = true,
                                           bool unscaledTime = false) {
        return LerpGraphicColour(sprite, startColour, endColour, duration, typeOrCurve,
                                 std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
    }
    template <TweenColourTarget T>
    static eng::FrameTask LerpSpriteColour(T* sprite, eng::Color startColour, eng::Color endColour,
                                           float duration) {
        return LerpGraphicColour(sprite, startColour, endColour, duration);
    }
    /// Materials: their main colour; as LerpGraphicColour.
    template <TweenColourTarget T, typename E>
    static eng::FrameTask LerpMaterialColour(T* material, eng::Color startColour, eng::Color endColour,
                                             float duration, E typeOrCurve,
                                             ColourCallback onValueChanged = {},
                                             Callback finishedCallback = {}, bool clamp = true,
                                             bool unscaledTime = false) {
        return LerpGraphicColour(material, startColour, endColour, duration, typeOrCurve,
                                 std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
    }
    template <TweenColourTarget T>
    static eng::FrameTask LerpMaterialColour(T* material, eng::Color startColour, eng::Color endColour,
                                             float duration) {
        return LerpGraphicColour(material, startColour, endColour, duration);
    }
    /// The renderer's own material instance, fetched now; the ease type (or curve) has no default.
    template <TweenMaterialOwner T, typename E>
    static eng::FrameTask LerpRendererColour(T* renderer, eng::Color startColour, eng::Color endColour,
                                             float duration, E typeOrCurve,
                                             ColourCallback onValueChanged = {},
                                             Callback finishedCallback = {}, bool clamp = true,
                                             bool unscaledTime = false) {
        if (!renderer) return Missing("LerpRendererColour");
        return LerpMaterialColour(renderer->Material(), startColour, endColour, duration, typeOrCurve,
                                  std::move(onValueChanged), std::move(finishedCallback), clamp,
                                  unscaledTime);
    }

    // ---- alpha tweens

    /// From `color` with alpha startAlpha to the same colour with endAlpha; the callback gets the
    /// whole colour.
    static eng::FrameTask LerpAlpha(eng::Color color, float startAlpha, float endAlpha, float duration,
                                    ColourCallback valueChangedCallback, Type type = Type::LINEAR,
                                    Callback finishedCallback = {}, bool clamp = true,
                                    bool unscaledTime = false);
    static eng::FrameTask LerpAlpha(eng::Color color, float startAlpha, float endAlpha, float duration,
                                    ColourCallback valueChangedCallback, const Curve* curve,
                                    Callback finishedCallback = {}, bool clamp = true,
                                    bool unscaledTime = false);
    /// On a graphic, material, renderer (its material, fetched again at every write) or canvas
    /// group. For the colour targets the r, g, b are read now and written with the faded alpha (later
    /// changes to r, g, b are overwritten); onValueChanged gets the alpha only.
    template <typename T>
    requires TweenColourTarget<T> || TweenAlphaTarget<T> || TweenMaterialOwner<T>
    static eng::FrameTask LerpAlpha(T* target, float startAlpha, float endAlpha, float duration,
                                    Type type = Type::LINEAR, FloatCallback onValueChanged = {},
                                    Callback finishedCallback = {}, bool clamp = true,
                                    bool unscaledTime = false) {
        return AlphaOnTarget(target, startAlpha, endAlpha, duration, EaseChoice{type, std::nullopt, false},
                             std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
    }
    template <typename T>
    requires TweenColourTarget<T> || TweenAlphaTarget<T> || TweenMaterialOwner<T>
    static eng::FrameTask LerpAlpha(T* target, float startAlpha, float endAlpha, float duration,
                                    const Curve* curve, FloatCallback onValueChanged = {},
                                    Callback finishedCallback = {}, bool clamp = true,
                                    bool unscaledTime = false) {
        return AlphaOnTarget(target, startAlpha, endAlpha, duration, ChoiceOf(curve),
                             std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
    }

    // ---- inner routines: the ease function is given, and the routine is the whole tween

    static eng::FrameTask MoveToInternal(bool isLocal, eng::Transform* transform, eng::Vector3 origin,
                                         eng::Vector3 target, float duration, EaseFunction function,
                                         VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                         bool clamp = true, bool unscaledTime = false);
    static eng::FrameTask ScaleToInternal(eng::Transform* transform, eng::Vector3 startScale,
                                          eng::Vector3 endScale, float duration, EaseFunction function,
                                          VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                          bool clamp = true, bool unscaledTime = false);
    static eng::FrameTask RotateInternal(eng::Transform* transform, eng::Vector3 targetRot,
                                         float rotationSpeed, EaseFunction function,
                                         VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                         bool unscaledTime = false);
    static eng::FrameTask RotateToInternal(bool isLocal, eng::Transform* transform, eng::Vector3 targetRot,
                                           float duration, EaseFunction function,
                                           VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                           bool clamp = true, bool unscaledTime = false);
    static eng::FrameTask LerpFloatInternal(float startValue, float endValue, float duration,
                                            EaseFunction function, FloatCallback valueChangedCallback,
                                            Callback finishedCallback = {}, bool clamp = true,
                                            bool unscaledTime = false);
    static eng::FrameTask LerpVectorInternal(eng::Vector3 startValue, eng::Vector3 endValue, float duration,
                                             EaseFunction function, VectorCallback valueChangedCallback,
                                             Callback finishedCallback = {}, bool clamp = true,
                                             bool unscaledTime = false);
    static eng::FrameTask LerpColourInternal(eng::Color startColour, eng::Color endColour, float duration,
                                             EaseFunction function, ColourCallback valueChangedCallback,
                                             Callback finishedCallback = {}, bool clamp = true,
                                             bool unscaledTime = false);

    FrameTaskUtils() = delete;

private:
    /// Which ease the first step of a two-step tween picks: a type, or a copy of a curve (none: Linear).
    struct EaseChoice {
        Type type = Type::LINEAR;
        std::optional<Curve> curve;
        bool useCurve = false;
        EaseFunction Resolve() const;
    };
    using InnerFactory = std::function<eng::FrameTask(EaseFunction)>;
    /// Receives the eased progress e each step (already clamped when asked); false when the target
    /// is gone, which ends the routine without finishing.
    using Apply = std::function<bool(float)>;

    static EaseChoice ChoiceOf(const Curve* curve);
    /// A public tween: chooses the ease on its first step, then runs the inner routine nested.
    static eng::FrameTask TwoStep(EaseChoice choice, InnerFactory inner);
    /// The shared sampling loop of the moves, scales and value tweens; `snap` (optional) writes the
    /// exact end value before the finished callback.
    static eng::FrameTask EaseLoop(float duration, EaseFunction ease, Apply apply, std::function<bool()> snap,
                                   Callback finishedCallback, bool clamp, bool unscaledTime);
    /// Logs that a tween lost its target.
    static void TargetLost(const char* routine);
    /// Logs a routine built without its target or required callback and returns an empty task.
    static eng::FrameTask Missing(const char* what);

    template <TweenColourTarget T>
    static InnerFactory ColourOnTarget(T* target, eng::Color start, eng::Color end, float duration,
                                       ColourCallback onValueChanged, Callback finishedCallback, bool clamp,
                                       bool unscaledTime) {
        eng::Ref<T> ref(target);
        return [=](EaseFunction ease) mutable {
            Apply apply = [ref, start, end, cb = std::move(onValueChanged)](float e) {
                T* t = ref.Get();
                if (!t) {
                    TargetLost("LerpColour");
                    return false;
                }
                const eng::Color c = eng::Color::LerpUnclamped(start, end, e);
                t->SetColor(c);
                if (cb) cb(c);
                return true;
            };
            return EaseLoop(duration, std::move(ease), std::move(apply), {}, std::move(finishedCallback),
                            clamp, unscaledTime);
        };
    }

    template <typename T>
    static eng::FrameTask AlphaOnTarget(T* target, float startAlpha, float endAlpha, float duration,
                                        EaseChoice choice, FloatCallback onValueChanged,
                                        Callback finishedCallback, bool clamp, bool unscaledTime) {
        if (!target) return Missing("LerpAlpha");
        eng::Ref<T> ref(target);
        if constexpr (TweenAlphaTarget<T>) {
            // Not a two-step task: the ease is chosen now.
            Apply apply = [ref, startAlpha, endAlpha, cb = std::move(onValueChanged)](float e) {
                T* t = ref.Get();
                if (!t) {
                    TargetLost("LerpAlpha");
                    return false;
                }
                const float a = startAlpha + (endAlpha - startAlpha) * e;
                t->SetAlpha(a);
                if (cb) cb(a);
                return true;
            };
            return EaseLoop(duration, choice.Resolve(), std::move(apply), {}, std::move(finishedCallback),
                            clamp, unscaledTime);
        } else {
            eng::Color base;
            if constexpr (TweenMaterialOwner<T>)
                base = detail::ReadColour(*target->Material());
            else
                base = detail::ReadColour(*target);
            const eng::Color from = base.WithAlpha(startAlpha), to = base.WithAlpha(endAlpha);
            Apply apply = [ref, from, to, cb = std::move(onValueChanged)](float e) {
                T* t = ref.Get();
                if (!t) {
                    TargetLost("LerpAlpha");
                    return false;
                }
                const eng::Color c = eng::Color::LerpUnclamped(from, to, e);
                if constexpr (TweenMaterialOwner<T>)
                    t->Material()->SetColor(c);  // fetched again: the renderer may have a new instance
                else
                    t->SetColor(c);
                if (cb) cb(c.a);
                return true;
            };
            return TwoStep(std::move(choice), [=, apply = std::move(apply)](EaseFunction ease) mutable {
                return EaseLoop(duration, std::move(ease), std::move(apply), {}, std::move(finishedCallback),
                                clamp, unscaledTime);
            });
        }
    }
};

}  // namespace ZDGameplay
