/*
 * Offers one family of static calls for moving, scaling, turning, recolouring and fading objects,
 * and for running a bare float. Overload choice rests on the easing argument: a Type value or a
 * Curve pointer. The functions for transforms and floats are compiled once in the source file,
 * while those for colours and alphas are templates and so have their bodies here. Colour requests
 * pass through ColourTask, which picks the routine by the target's type; alpha requests go
 * straight to LerpAlpha. All of them finish in Run, which supplies the handle.
 */
#pragma once
// Tween shortcuts: each builds the matching FrameTaskUtils routine and runs it on the shared host
// (FrameTaskHelper, kept across scene loads), so the tween outlives whoever started it. The handle
// stops it early (FrameTaskHelper::Instance()->Stop(handle)); an empty handle means nothing runs
// (the routine was refused, or the application is quitting).
//
//   AutoExtensions::AutoScaleTo(tr, tr->LocalScale(), target, 0.25f, ZDEase::Type::OUT_BACK);
//
// As in FrameTaskUtils, the curve overloads take the curve (null for linear) with no default, and
// rotations go from the transform's rotation when the tween starts to the given Euler angles.
#include <utility>

#include "engine/object/FrameTask.h"
#include "game/presentation/FrameTaskHelper.h"
#include "game/presentation/FrameTaskUtils.h"

namespace ZDGameplay {

// A stateless set of functions. Two calls on one target give two independent requests, and nothing
// here replaces or joins them, so code that restarts a tween should keep the handle and stop the
// old one first.
class AutoExtensions final {
public:
    using Type = ZDEase::Type;
    using Curve = eng::AnimationCurve;
    using Callback = FrameTaskUtils::Callback;
    using FloatCallback = FrameTaskUtils::FloatCallback;
    using VectorCallback = FrameTaskUtils::VectorCallback;
    using ColourCallback = FrameTaskUtils::ColourCallback;

    /// Runs any frame task on the shared host.
    static eng::TaskHandle Run(eng::FrameTask task);

    // ---- transforms

    static eng::TaskHandle AutoMoveTo(eng::Transform* transform, eng::Vector3 origin, eng::Vector3 target,
                                      float duration, Type type = Type::LINEAR,
                                      VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                      bool clamp = true, bool unscaledTime = false);
    // The curve has no default because a call that ends after duration would then match both
    // overloads. A nullptr picks this one, as it cannot become a Type, but a bare {} fits both and
    // does not compile.
    static eng::TaskHandle AutoMoveTo(eng::Transform* transform, eng::Vector3 origin, eng::Vector3 target,
                                      float duration, const Curve* curve, VectorCallback onValueChanged = {},
                                      Callback finishedCallback = {}, bool clamp = true,
                                      bool unscaledTime = false);
    // clamp comes before unscaledTime, and both are bools, so a single trailing true sets clamp
    // and leaves the tween in scaled time. To get unscaled time, write both.
    static eng::TaskHandle AutoMoveToLocal(eng::Transform* transform, eng::Vector3 origin,
                                           eng::Vector3 target, float duration, Type type = Type::LINEAR,
                                           VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                           bool clamp = true, bool unscaledTime = false);
    // To reach the callbacks the curve must be written out, even when it is null.
    static eng::TaskHandle AutoMoveToLocal(eng::Transform* transform, eng::Vector3 origin,
                                           eng::Vector3 target, float duration, const Curve* curve,
                                           VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                           bool clamp = true, bool unscaledTime = false);
    /// The local scale.
    static eng::TaskHandle AutoScaleTo(eng::Transform* transform, eng::Vector3 startScale,
                                       eng::Vector3 endScale, float duration, Type type = Type::LINEAR,
                                       VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                       bool clamp = true, bool unscaledTime = false);
    // Both scales are required here too; pass the transform's LocalScale() as the start to carry
    // on from its present size.
    static eng::TaskHandle AutoScaleTo(eng::Transform* transform, eng::Vector3 startScale,
                                       eng::Vector3 endScale, float duration, const Curve* curve,
                                       VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                       bool clamp = true, bool unscaledTime = false);
    /// To Euler angles `targetRot` in 1 / rotationSpeed seconds (world rotation).
    static eng::TaskHandle AutoRotate(eng::Transform* transform, eng::Vector3 targetRot, float rotationSpeed,
                                      Type type = Type::LINEAR, VectorCallback onValueChanged = {},
                                      Callback finishedCallback = {}, bool unscaledTime = false);
    // The seventh argument is unscaledTime, while in AutoRotateTo the seventh is clamp. Changing a
    // call from one to the other compiles with the flag in the wrong place, and the speed has to
    // become a duration as well: 2 becomes 0.5.
    static eng::TaskHandle AutoRotate(eng::Transform* transform, eng::Vector3 targetRot, float rotationSpeed,
                                      const Curve* curve, VectorCallback onValueChanged = {},
                                      Callback finishedCallback = {}, bool unscaledTime = false);
    // The duration is given directly, so large and small turns take the same time. For a steady
    // angular speed the caller has to work out the seconds: 90 degrees at 180 degrees a second is
    // 0.5.
    static eng::TaskHandle AutoRotateTo(eng::Transform* transform, eng::Vector3 targetRot, float duration,
                                        Type type = Type::LINEAR, VectorCallback onValueChanged = {},
                                        Callback finishedCallback = {}, bool clamp = true,
                                        bool unscaledTime = false);
    // Only the easing argument differs from the overload above, so the flags stay in the seventh
    // and eighth places.
    static eng::TaskHandle AutoRotateTo(eng::Transform* transform, eng::Vector3 targetRot, float duration,
                                        const Curve* curve, VectorCallback onValueChanged = {},
                                        Callback finishedCallback = {}, bool clamp = true,
                                        bool unscaledTime = false);
    // Has the same parameter types as AutoRotateTo, so the compiler cannot tell a mix-up of the
    // two; the angles must suit the function named.
    static eng::TaskHandle AutoRotateToLocal(eng::Transform* transform, eng::Vector3 targetRot,
                                             float duration, Type type = Type::LINEAR,
                                             VectorCallback onValueChanged = {},
                                             Callback finishedCallback = {}, bool clamp = true,
                                             bool unscaledTime = false);
    // The curve pointer is handed on as it is, so one curve can serve many tweens at once.
    static eng::TaskHandle AutoRotateToLocal(eng::Transform* transform, eng::Vector3 targetRot,
                                             float duration, const Curve* curve,
                                             VectorCallback onValueChanged = {},
                                             Callback finishedCallback = {}, bool clamp = true,
                                             bool unscaledTime = false);

    // ---- colours and alphas: UI graphics, sprite renderers and materials (their colour), renderers
    // (their own material instance) and, for alphas, canvas groups

    template <typename T>
    requires TweenColourTarget<T> || TweenMaterialOwner<T>
    static eng::TaskHandle AutoLerpColourTo(T* target, eng::Color startColour, eng::Color endColour,
                                            float duration, Type type = Type::LINEAR,
                                            ColourCallback onValueChanged = {},
                                            Callback finishedCallback = {}, bool clamp = true,
                                            bool unscaledTime = false) {
        // With a Type passed, ColourTask deduces E as Type, and the easing overload of the chosen
        // routine is called.
        return Run(ColourTask(target, startColour, endColour, duration, type, std::move(onValueChanged),
                              std::move(finishedCallback), clamp, unscaledTime));
    }
    // The constraint matches the easing overload's, so a target accepted by one is accepted by the
    // other. Types that only have an alpha, such as canvas groups, are left out because there is
    // no colour to write.
    template <typename T>
    requires TweenColourTarget<T> || TweenMaterialOwner<T>
    static eng::TaskHandle AutoLerpColourTo(T* target, eng::Color startColour, eng::Color endColour,
                                            float duration, const Curve* curve,
                                            ColourCallback onValueChanged = {},
                                            Callback finishedCallback = {}, bool clamp = true,
                                            bool unscaledTime = false) {
        // Here E becomes const Curve*, and a null pointer keeps that type, so it still reaches the
        // curve overload.
        return Run(ColourTask(target, startColour, endColour, duration, curve, std::move(onValueChanged),
                              std::move(finishedCallback), clamp, unscaledTime));
    }
    /// The r, g, b of colour targets are read now; onValueChanged gets the alpha.
    template <typename T>
    requires TweenColourTarget<T> || TweenAlphaTarget<T> || TweenMaterialOwner<T>
    static eng::TaskHandle AutoLerpAlphaTo(T* target, float startAlpha, float endAlpha, float duration,
                                           Type type = Type::LINEAR, FloatCallback onValueChanged = {},
                                           Callback finishedCallback = {}, bool clamp = true,
                                           bool unscaledTime = false) {
        // No helper chooses the routine here: LerpAlpha takes every kind of target the constraint
        // admits. It is called before Run, so the target has to be valid at the time of the call
        // and not only once the tween starts.
        return Run(FrameTaskUtils::LerpAlpha(target, startAlpha, endAlpha, duration, type,
                                             std::move(onValueChanged), std::move(finishedCallback), clamp,
                                             unscaledTime));
    }
    // Accepts a wider set than the colour tweens, adding targets that have an alpha and no colour.
    // The callback is a FloatCallback, so a handler written for AutoLerpColourTo does not fit.
    template <typename T>
    requires TweenColourTarget<T> || TweenAlphaTarget<T> || TweenMaterialOwner<T>
    static eng::TaskHandle AutoLerpAlphaTo(T* target, float startAlpha, float endAlpha, float duration,
                                           const Curve* curve, FloatCallback onValueChanged = {},
                                           Callback finishedCallback = {}, bool clamp = true,
                                           bool unscaledTime = false) {
        // The callbacks are taken by value and moved on, which saves a second copy of whatever
        // they captured.
        return Run(FrameTaskUtils::LerpAlpha(target, startAlpha, endAlpha, duration, curve,
                                             std::move(onValueChanged), std::move(finishedCallback), clamp,
                                             unscaledTime));
    }

    // ---- a float through its value callback (always in scaled time)

    static eng::TaskHandle AutoLerpTo(float startValue, float endValue, float duration,
                                      FloatCallback valueChangedCallback, Callback finishedCallback = {},
                                      Type type = Type::LINEAR, bool clamp = true);
    // finishedCallback has no default because the curve after it has none. Pass {} for it when
    // nothing should happen at the end.
    static eng::TaskHandle AutoLerpTo(float startValue, float endValue, float duration,
                                      FloatCallback valueChangedCallback, Callback finishedCallback,
                                      const Curve* curve, bool clamp = true);

    // Every function is static, so an object would have nothing to hold.
    AutoExtensions() = delete;

private:
    // One body serves both easing forms: E is whatever the caller passed, and overload resolution
    // in FrameTaskUtils does the rest. It only builds the task; the callers give it to Run.
    template <typename T, typename E>
    static eng::FrameTask ColourTask(T* target, eng::Color start, eng::Color end, float duration,
                                     E typeOrCurve, ColourCallback onValueChanged, Callback finishedCallback,
                                     bool clamp, bool unscaledTime) {
        // Decided at compile time, so the branch not taken is never instantiated and need not
        // compile for T. A type meeting both concepts is treated as a colour target. The else
        // branch can rely on TweenMaterialOwner, since the public overloads admit nothing else.
        if constexpr (TweenColourTarget<T>)
            return FrameTaskUtils::LerpGraphicColour(target, start, end, duration, typeOrCurve,
                                                     std::move(onValueChanged), std::move(finishedCallback),
                                                     clamp, unscaledTime);
        else
            return FrameTaskUtils::LerpRendererColour(target, start, end, duration, typeOrCurve,
                                                      std::move(onValueChanged), std::move(finishedCallback),
                                                      clamp, unscaledTime);
    }
};

}  // namespace ZDGameplay
