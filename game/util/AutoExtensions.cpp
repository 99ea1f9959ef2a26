/*
 * Turns each tween request into a FrameTaskUtils routine and hands it to Run, the single way onto
 * the shared host. The functions hold no state: the callbacks are moved into the routine and the
 * caller gets back only a handle. Because the routine is an argument of Run, it is built before
 * Run checks whether a host exists. Each tween comes as a pair, one overload for a named easing
 * type and one for a curve pointer, differing only in that argument.
 */
#include "game/util/AutoExtensions.h"

namespace ZDGameplay {

using eng::TaskHandle;
using eng::Transform;
using eng::Vector3;

// Takes the task by value and moves it on to the host, so the caller gives up ownership. On both
// early returns the task is destroyed with the parameter, and Run does not call any finished
// callback itself, so a caller that depends on completion should look at the handle.
TaskHandle AutoExtensions::Run(eng::FrameTask task) {
    // An invalid task is turned away before the host is asked for, and the empty handle tells the
    // caller so.
    if (!task.Valid()) return {};
    FrameTaskHelper* host = FrameTaskHelper::Instance();
    if (!host) return {};  // quitting: nothing new starts
    return host->Run(std::move(task));
}

// The tween starts from the given origin, not from where the transform stands, so pass its current
// position to avoid a jump. Nothing in this class stops an earlier tween on the same transform;
// stop its handle first when both would write the position.
TaskHandle AutoExtensions::AutoMoveTo(Transform* transform, Vector3 origin, Vector3 target, float duration,
                                      Type type, VectorCallback onValueChanged, Callback finishedCallback,
                                      bool clamp, bool unscaledTime) {
    return Run(FrameTaskUtils::MoveTo(transform, origin, target, duration, type, std::move(onValueChanged),
                                      std::move(finishedCallback), clamp, unscaledTime));
}
// The curve travels as a bare pointer. This layer neither copies it nor keeps it alive, so its
// owner has to be considered before it is freed during a tween.
TaskHandle AutoExtensions::AutoMoveTo(Transform* transform, Vector3 origin, Vector3 target, float duration,
                                      const Curve* curve, VectorCallback onValueChanged,
                                      Callback finishedCallback, bool clamp, bool unscaledTime) {
    return Run(FrameTaskUtils::MoveTo(transform, origin, target, duration, curve, std::move(onValueChanged),
                                      std::move(finishedCallback), clamp, unscaledTime));
}

// Takes the same arguments in the same order as AutoMoveTo, so mixing the two up compiles. Give
// origin and target in the space of the function called.
TaskHandle AutoExtensions::AutoMoveToLocal(Transform* transform, Vector3 origin, Vector3 target,
                                           float duration, Type type, VectorCallback onValueChanged,
                                           Callback finishedCallback, bool clamp, bool unscaledTime) {
    return Run(FrameTaskUtils::MoveToLocal(transform, origin, target, duration, type,
                                           std::move(onValueChanged), std::move(finishedCallback), clamp,
                                           unscaledTime));
}
// Differs from the overload above only in handing a curve on to MoveToLocal; clamp and
// unscaledTime keep their places.
TaskHandle AutoExtensions::AutoMoveToLocal(Transform* transform, Vector3 origin, Vector3 target,
                                           float duration, const Curve* curve, VectorCallback onValueChanged,
                                           Callback finishedCallback, bool clamp, bool unscaledTime) {
    return Run(FrameTaskUtils::MoveToLocal(transform, origin, target, duration, curve,
                                           std::move(onValueChanged), std::move(finishedCallback), clamp,
                                           unscaledTime));
}

// Both ends are given by the caller, as with the moves, so a tween can begin at a scale the
// transform does not have yet.
TaskHandle AutoExtensions::AutoScaleTo(Transform* transform, Vector3 startScale, Vector3 endScale,
                                       float duration, Type type, VectorCallback onValueChanged,
                                       Callback finishedCallback, bool clamp, bool unscaledTime) {
    return Run(FrameTaskUtils::ScaleTo(transform, startScale, endScale, duration, type,
                                       std::move(onValueChanged), std::move(finishedCallback), clamp,
                                       unscaledTime));
}
// Keep its argument list in step with the easing overload, since callers switch between the two by
// changing one argument.
TaskHandle AutoExtensions::AutoScaleTo(Transform* transform, Vector3 startScale, Vector3 endScale,
                                       float duration, const Curve* curve, VectorCallback onValueChanged,
                                       Callback finishedCallback, bool clamp, bool unscaledTime) {
    return Run(FrameTaskUtils::ScaleTo(transform, startScale, endScale, duration, curve,
                                       std::move(onValueChanged), std::move(finishedCallback), clamp,
                                       unscaledTime));
}

// The third number is a speed, not a duration: the turn takes 1 / rotationSpeed seconds, so 4
// means 0.25 seconds and 0.5 means 2 seconds, whatever the angle. There is no clamp to pass on.
TaskHandle AutoExtensions::AutoRotate(Transform* transform, Vector3 targetRot, float rotationSpeed, Type type,
                                      VectorCallback onValueChanged, Callback finishedCallback,
                                      bool unscaledTime) {
    return Run(FrameTaskUtils::Rotate(transform, targetRot, rotationSpeed, type, std::move(onValueChanged),
                                      std::move(finishedCallback), unscaledTime));
}
// The speed is read as in the overload above; the curve shapes the turn and does not change its
// length.
TaskHandle AutoExtensions::AutoRotate(Transform* transform, Vector3 targetRot, float rotationSpeed,
                                      const Curve* curve, VectorCallback onValueChanged,
                                      Callback finishedCallback, bool unscaledTime) {
    return Run(FrameTaskUtils::Rotate(transform, targetRot, rotationSpeed, curve, std::move(onValueChanged),
                                      std::move(finishedCallback), unscaledTime));
}

// Unlike AutoRotate this takes seconds, so the same 4 makes a turn of four seconds instead of a
// quarter of one.
TaskHandle AutoExtensions::AutoRotateTo(Transform* transform, Vector3 targetRot, float duration, Type type,
                                        VectorCallback onValueChanged, Callback finishedCallback, bool clamp,
                                        bool unscaledTime) {
    return Run(FrameTaskUtils::RotateTo(transform, targetRot, duration, type, std::move(onValueChanged),
                                        std::move(finishedCallback), clamp, unscaledTime));
}
TaskHandle AutoExtensions::AutoRotateTo(Transform* transform, Vector3 targetRot, float duration,
                                        const Curve* curve, VectorCallback onValueChanged,
                                        Callback finishedCallback, bool clamp, bool unscaledTime) {
    return Run(FrameTaskUtils::RotateTo(transform, targetRot, duration, curve, std::move(onValueChanged),
                                        std::move(finishedCallback), clamp, unscaledTime));
}

// No start rotation is passed, unlike the moves and scales, which take both ends.
TaskHandle AutoExtensions::AutoRotateToLocal(Transform* transform, Vector3 targetRot, float duration,
                                             Type type, VectorCallback onValueChanged,
                                             Callback finishedCallback, bool clamp, bool unscaledTime) {
    return Run(FrameTaskUtils::RotateToLocal(transform, targetRot, duration, type, std::move(onValueChanged),
                                             std::move(finishedCallback), clamp, unscaledTime));
}
TaskHandle AutoExtensions::AutoRotateToLocal(Transform* transform, Vector3 targetRot, float duration,
                                             const Curve* curve, VectorCallback onValueChanged,
                                             Callback finishedCallback, bool clamp, bool unscaledTime) {
    return Run(FrameTaskUtils::RotateToLocal(transform, targetRot, duration, curve, std::move(onValueChanged),
                                             std::move(finishedCallback), clamp, unscaledTime));
}

// The last argument fixes the tween to scaled time. With no target object, the value callback is
// the only way the numbers get out, and easing comes after the callbacks here.
TaskHandle AutoExtensions::AutoLerpTo(float startValue, float endValue, float duration,
                                      FloatCallback valueChangedCallback, Callback finishedCallback,
                                      Type type, bool clamp) {
    return Run(FrameTaskUtils::LerpFloat(startValue, endValue, duration, std::move(valueChangedCallback),
                                         std::move(finishedCallback), type, clamp, false));
}
// Passes the same fixed false for unscaled time, so both forms pause and slow with the game's time
// scale.
TaskHandle AutoExtensions::AutoLerpTo(float startValue, float endValue, float duration,
                                      FloatCallback valueChangedCallback, Callback finishedCallback,
                                      const Curve* curve, bool clamp) {
    return Run(FrameTaskUtils::LerpFloat(startValue, endValue, duration, std::move(valueChangedCallback),
                                         std::move(finishedCallback), curve, clamp, false));
}

}  // namespace ZDGameplay
