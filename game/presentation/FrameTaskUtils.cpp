/*
 * Builds frame tasks that wait, or that tween positions, scales, rotations, numbers, vectors and
 * colours over time. A public tween packs its arguments into a factory and hands it to TwoStep,
 * which resolves the ease on its first run and then awaits the matching inner routine. Moves,
 * scales and value lerps share EaseLoop and differ in the apply and snap functions they give it,
 * while the two rotation routines run their own loops. A tween whose transform is destroyed logs a
 * warning and ends without calling its finished callback.
 */
#include "game/presentation/FrameTaskUtils.h"

#include <cmath>
#include <string>

#include "engine/base/Mathf.h"
#include "engine/base/Quaternion.h"
#include "engine/base/Time.h"

namespace ZDGameplay {

using eng::Color;
using eng::FrameTask;
using eng::Quaternion;
using eng::Ref;
using eng::Transform;
using eng::Vector3;

namespace {

// Chooses the clock that drives a tween. When the chosen delta is 0, elapsed time stands still and
// the tween keeps writing the same value each frame.
float FrameDelta(bool unscaledTime) {
    return unscaledTime ? eng::Time::UnscaledDeltaTime() : eng::Time::DeltaTime();
}

// Progress of a timed routine; a duration of 0 or less counts as complete rather than dividing by it.
float Progress(float elapsed, float duration) {
    return duration > 0.0f ? elapsed / duration : 1.0f;
}

// Normalised linear interpolation along the shorter arc, for any t.
Quaternion NlerpUnclamped(Quaternion a, Quaternion b, float t) {
    // q and -q describe the same rotation, but mixing towards the one with a negative dot product
    // would go the long way round, so b is flipped.
    if (Quaternion::Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    // A straight mix of two unit quaternions is shorter than 1, so it is scaled back. Halfway
    // between 0 and 90 degrees about z, the mix has z 0.354 and w 0.854, length 0.924; normalised,
    // that is 0.383 and 0.924, which is 45 degrees.
    return Quaternion::Normalize(
        {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

}  // namespace

// ---- plumbing

ZDEase::EaseFunction FrameTaskUtils::EaseChoice::Resolve() const {
    // useCurve is needed because an empty curve is ambiguous: it can mean that a null curve was
    // passed or that a type was. The pointer given to GetEase refers to this object's own copy of
    // the curve, which TwoStep keeps in its coroutine frame while the inner tween runs.
    if (useCurve) return ZDEase::GetEase(curve ? &*curve : nullptr);
    return ZDEase::GetEase(type);
}

// Copies the curve, so the caller's curve may change or go away once the tween has been built.
FrameTaskUtils::EaseChoice FrameTaskUtils::ChoiceOf(const Curve* curve) {
    EaseChoice choice;
    choice.useCurve = true;
    if (curve) choice.curve = *curve;
    return choice;
}

// Calls the factory exactly once. The factories rely on this, because they move their captured
// callbacks out when called.
FrameTask FrameTaskUtils::TwoStep(EaseChoice choice, InnerFactory inner) {
    // First step: the ease is chosen now, when the task first runs, not when it was built.
    co_await inner(choice.Resolve());
}

// Only logs. The caller must end its routine itself, by returning false to EaseLoop or with
// co_return.
void FrameTaskUtils::TargetLost(const char* routine) {
    eng::Log::Warning(std::string(routine) +
                      ": the tween's target was destroyed; the tween stops unfinished");
}

// This is an ordinary function, not a coroutine, so the error is logged at the moment of the call
// and the caller gets an empty task.
FrameTask FrameTaskUtils::Missing(const char* what) {
    eng::Log::Error(std::string("FrameTaskUtils: ") + what + " was built without its target or callback");
    return {};
}

FrameTask FrameTaskUtils::EaseLoop(float duration, EaseFunction ease, Apply apply, std::function<bool()> snap,
                                   Callback finishedCallback, bool clamp, bool unscaledTime) {
    if (!ease) ease = ZDEase::Linear;
    float elapsed = 0.0f;
    // The comparison includes equality, so a duration of 0 still makes a pass, with progress 1.
    // Landing exactly on the duration also gives one more pass.
    while (elapsed <= duration) {
        elapsed += FrameDelta(unscaledTime);
        float t = Progress(elapsed, duration);
        // Clamping acts twice: on progress, which overshoots on the last frame, and on the eased
        // value, which cuts off eases that swing outside 0 to 1. Callers that want such a swing to
        // show must pass clamp as false.
        if (clamp) t = eng::Mathf::Clamp01(t);
        float e = ease(t);
        if (clamp) e = eng::Mathf::Clamp01(e);
        // A false result means the target has gone, so the task ends with neither snap nor
        // finished callback.
        if (!apply(e)) co_return;
        co_await eng::NextFrame{};
    }
    // Snap is optional. When given, it puts the target on its exact end value, and if it fails the
    // finished callback is skipped.
    if (snap && !snap()) co_return;
    if (finishedCallback) finishedCallback();
}

// ---- waits

FrameTask FrameTaskUtils::Delay(float delayInSeconds, Callback finishedCallback) {
    // The callback is optional in all the waits; without one, the task is a plain pause.
    co_await eng::WaitSeconds(delayInSeconds);
    if (finishedCallback) finishedCallback();
}

FrameTask FrameTaskUtils::DelayRealtime(float delayInSeconds, Callback finishedCallback) {
    co_await eng::WaitRealSeconds(delayInSeconds);
    if (finishedCallback) finishedCallback();
}

FrameTask FrameTaskUtils::WaitFrames(int frames, Callback finishedCallback) {
    // A count of 0 or less does not wait, and the callback runs in the same step.
    for (int i = 0; i < frames; ++i) co_await eng::NextFrame{};
    if (finishedCallback) finishedCallback();
}

FrameTask FrameTaskUtils::WaitForEndOfFrame(Callback finishedCallback) {
    co_await eng::EndOfFrame{};
    if (finishedCallback) finishedCallback();
}

// ---- inner routines

FrameTask FrameTaskUtils::MoveToInternal(bool isLocal, Transform* transform, Vector3 origin, Vector3 target,
                                         float duration, EaseFunction function, VectorCallback onValueChanged,
                                         Callback finishedCallback, bool clamp, bool unscaledTime) {
    // Ref reports null once the transform is destroyed, which a raw pointer held across frames
    // could not. This function only builds closures and returns EaseLoop's task, so they capture
    // by value: its locals are gone while the tween is still running.
    Ref<Transform> ref(transform);
    // Shared by the per-frame apply and the final snap, so both check the target and choose local
    // or world space in the same way.
    auto write = [ref, isLocal](Vector3 p) {
        Transform* t = ref.Get();
        if (!t) {
            TargetLost(isLocal ? "MoveToLocal" : "MoveTo");
            return false;
        }
        if (isLocal)
            t->SetLocalPosition(p);
        else
            t->SetPosition(p);
        return true;
    };
    // Moves along the straight line from origin to target. From 0 to 10, e = 0.25 gives 2.5, and
    // with clamping off an eased 1.1 gives 11, past the target.
    Apply apply = [write, origin, target, cb = std::move(onValueChanged)](float e) {
        const Vector3 p = origin + (target - origin) * e;
        // The position is written before the callback, so the callback sees the transform already
        // moved and is not called for a destroyed one.
        if (!write(p)) return false;
        if (cb) cb(p);
        return true;
    };
    // The snap writes the target without calling onValueChanged, so with clamping off the last
    // value reported can differ from the final position.
    return EaseLoop(
        duration, std::move(function), std::move(apply), [write, target] { return write(target); },
        std::move(finishedCallback), clamp, unscaledTime);
}

// The scale counterpart of MoveToInternal, with the same capture rules and the same exact end
// write. It writes local scale and has no world variant.
FrameTask FrameTaskUtils::ScaleToInternal(Transform* transform, Vector3 startScale, Vector3 endScale,
                                          float duration, EaseFunction function,
                                          VectorCallback onValueChanged, Callback finishedCallback,
                                          bool clamp, bool unscaledTime) {
    Ref<Transform> ref(transform);
    auto write = [ref](Vector3 s) {
        Transform* t = ref.Get();
        if (!t) {
            TargetLost("ScaleTo");
            return false;
        }
        t->SetLocalScale(s);
        return true;
    };
    // Each axis is interpolated separately: from 1 to 3, e = 0.5 gives 2. startScale is a base for
    // the sum and is not written by itself first.
    Apply apply = [write, startScale, endScale, cb = std::move(onValueChanged)](float e) {
        const Vector3 s = startScale + (endScale - startScale) * e;
        if (!write(s)) return false;
        if (cb) cb(s);
        return true;
    };
    return EaseLoop(
        duration, std::move(function), std::move(apply), [write, endScale] { return write(endScale); },
        std::move(finishedCallback), clamp, unscaledTime);
}

// A coroutine with its own loop, because it reads the starting rotation from the transform when it
// first runs instead of taking it as an argument. The test is strict, unlike EaseLoop's, so a
// duration of 0 goes straight to the end rotation without waiting a frame.
FrameTask FrameTaskUtils::RotateToInternal(bool isLocal, Transform* transform, Vector3 targetRot,
                                           float duration, EaseFunction function,
                                           VectorCallback onValueChanged, Callback finishedCallback,
                                           bool clamp, bool unscaledTime) {
    const char* name = isLocal ? "RotateToLocal" : "RotateTo";
    Ref<Transform> ref(transform);
    Transform* t = ref.Get();
    if (!t) {
        TargetLost(name);
        co_return;
    }
    if (!function) function = ZDEase::Linear;
    const Quaternion start = isLocal ? t->LocalRotation() : t->Rotation();
    // As a quaternion the target loses whole turns and the tween takes the shorter arc. From 0, a
    // target of 270 degrees about one axis turns 90 degrees backwards, and 360 does not turn at
    // all.
    const Quaternion end = Quaternion::Euler(targetRot);
    float elapsed = 0.0f;
    while (elapsed < duration) {
        elapsed += FrameDelta(unscaledTime);
        // The ease function must accept input above 1: with a duration of 1 and deltas of 0.4, the
        // last pass hands it 1.2. The exact end rotation is written after the loop.
        float e = function(Progress(elapsed, duration));  // progress itself is never clamped here
        if (clamp) e = eng::Mathf::Clamp01(e);
        const Quaternion q = NlerpUnclamped(start, end, e);
        // The transform is looked up again on each pass, since it may have been destroyed while
        // the task was suspended.
        t = ref.Get();
        if (!t) {
            TargetLost(name);
            co_return;
        }
        if (isLocal)
            t->SetLocalRotation(q);
        else
            t->SetRotation(q);
        // The angles are derived from the quaternion, so they can be a different triple for the
        // same rotation than a straight mix of the input angles.
        if (onValueChanged) onValueChanged(q.EulerAngles());
        co_await eng::NextFrame{};
    }
    // The loop suspends after its last write, so the target needs one more check before the end
    // rotation is set.
    t = ref.Get();
    if (!t) {
        TargetLost(name);
        co_return;
    }
    if (isLocal)
        t->SetLocalRotation(end);
    else
        t->SetRotation(end);
    if (finishedCallback) finishedCallback();
}

// Turns by speed instead of duration. rotationSpeed is progress per second, not degrees: 2
// finishes in half a second whatever the angle. It must be positive, because otherwise progress
// does not reach 1 and the task runs until the target is destroyed.
FrameTask FrameTaskUtils::RotateInternal(Transform* transform, Vector3 targetRot, float rotationSpeed,
                                         EaseFunction function, VectorCallback onValueChanged,
                                         Callback finishedCallback, bool unscaledTime) {
    Ref<Transform> ref(transform);
    Transform* t = ref.Get();
    if (!t) {
        TargetLost("Rotate");
        co_return;
    }
    if (!function) function = ZDEase::Linear;
    const Quaternion start = t->Rotation();
    const Quaternion end = Quaternion::Euler(targetRot);
    float progress = 0.0f;
    for (;;) {
        // Looking the target up before the exit test covers both the write in the loop and the
        // final one after it.
        t = ref.Get();
        if (!t) {
            TargetLost("Rotate");
            co_return;
        }
        if (progress >= 1.0f) break;
        // The first pass writes at progress 0, before any wait. The eased value is clamped in
        // every case, so an ease cannot swing past either end here.
        t->SetRotation(Quaternion::Slerp(start, end, eng::Mathf::Clamp01(function(progress))));
        if (onValueChanged) onValueChanged(t->EulerAngles());
        co_await eng::NextFrame{};
        // Time is added after the wait, so the exit test sees the new progress before anything is
        // drawn from it.
        progress += FrameDelta(unscaledTime) * rotationSpeed;
    }
    t->SetRotation(end);
    if (finishedCallback) finishedCallback();
}

// Has no target object: the callback is the only output, so it is required, and apply cannot fail.
// The finished callback stays optional.
FrameTask FrameTaskUtils::LerpFloatInternal(float startValue, float endValue, float duration,
                                            EaseFunction function, FloatCallback valueChangedCallback,
                                            Callback finishedCallback, bool clamp, bool unscaledTime) {
    if (!valueChangedCallback) return Missing("LerpFloat");
    Apply apply = [startValue, endValue, cb = std::move(valueChangedCallback)](float e) {
        // From 20 to 60, e = 0.25 reports 30.
        cb(startValue + (endValue - startValue) * e);
        return true;
    };
    // The empty argument means no snap. The last value reported is therefore what the ease gives
    // on the final pass; with clamping off it can lie beyond endValue.
    return EaseLoop(duration, std::move(function), std::move(apply), {}, std::move(finishedCallback), clamp,
                    unscaledTime);
}

// Works as LerpFloatInternal does, on each component, again without a snap.
FrameTask FrameTaskUtils::LerpVectorInternal(Vector3 startValue, Vector3 endValue, float duration,
                                             EaseFunction function, VectorCallback valueChangedCallback,
                                             Callback finishedCallback, bool clamp, bool unscaledTime) {
    if (!valueChangedCallback) return Missing("LerpVector");
    Apply apply = [startValue, endValue, cb = std::move(valueChangedCallback)](float e) {
        cb(startValue + (endValue - startValue) * e);
        return true;
    };
    return EaseLoop(duration, std::move(function), std::move(apply), {}, std::move(finishedCallback), clamp,
                    unscaledTime);
}

FrameTask FrameTaskUtils::LerpColourInternal(Color startColour, Color endColour, float duration,
                                             EaseFunction function, ColourCallback valueChangedCallback,
                                             Callback finishedCallback, bool clamp, bool unscaledTime) {
    if (!valueChangedCallback) return Missing("LerpColour");
    Apply apply = [startColour, endColour, cb = std::move(valueChangedCallback)](float e) {
        // The unclamped form lets an ease overshoot the end colours when clamp is false; with
        // clamp true, e is already within 0 to 1.
        cb(Color::LerpUnclamped(startColour, endColour, e));
        return true;
    };
    return EaseLoop(duration, std::move(function), std::move(apply), {}, std::move(finishedCallback), clamp,
                    unscaledTime);
}

// ---- public tweens: two steps, the ease chosen on the first

FrameTask FrameTaskUtils::MoveTo(Transform* transform, Vector3 origin, Vector3 target, float duration,
                                 Type type, VectorCallback onValueChanged, Callback finishedCallback,
                                 bool clamp, bool unscaledTime) {
    // Builds the choice from the type, with no curve and useCurve false. The lambda copies all
    // arguments because it runs after this call has returned, and it is mutable so that it can
    // move the callbacks on.
    return TwoStep({type, std::nullopt, false}, [=](EaseFunction ease) mutable {
        return MoveToInternal(false, transform, origin, target, duration, std::move(ease),
                              std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
    });
}
FrameTask FrameTaskUtils::MoveTo(Transform* transform, Vector3 origin, Vector3 target, float duration,
                                 const Curve* curve, VectorCallback onValueChanged, Callback finishedCallback,
                                 bool clamp, bool unscaledTime) {
    // The curve is copied here, at build time, even though the ease is resolved on the first run.
    // A null curve still takes the curve route.
    return TwoStep(ChoiceOf(curve), [=](EaseFunction ease) mutable {
        return MoveToInternal(false, transform, origin, target, duration, std::move(ease),
                              std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
    });
}
FrameTask FrameTaskUtils::MoveToLocal(Transform* transform, Vector3 origin, Vector3 target, float duration,
                                      Type type, VectorCallback onValueChanged, Callback finishedCallback,
                                      bool clamp, bool unscaledTime) {
    // The first argument, true, makes origin and target local positions, relative to the parent.
    return TwoStep({type, std::nullopt, false}, [=](EaseFunction ease) mutable {
        return MoveToInternal(true, transform, origin, target, duration, std::move(ease),
                              std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
    });
}
FrameTask FrameTaskUtils::MoveToLocal(Transform* transform, Vector3 origin, Vector3 target, float duration,
                                      const Curve* curve, VectorCallback onValueChanged,
                                      Callback finishedCallback, bool clamp, bool unscaledTime) {
    return TwoStep(ChoiceOf(curve), [=](EaseFunction ease) mutable {
        return MoveToInternal(true, transform, origin, target, duration, std::move(ease),
                              std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
    });
}

FrameTask FrameTaskUtils::ScaleTo(Transform* transform, Vector3 startScale, Vector3 endScale, float duration,
                                  Type type, VectorCallback onValueChanged, Callback finishedCallback,
                                  bool clamp, bool unscaledTime) {
    // Both scales are fixed when the tween is built; a change to the transform's scale before it
    // starts does not alter them.
    return TwoStep({type, std::nullopt, false}, [=](EaseFunction ease) mutable {
        return ScaleToInternal(transform, startScale, endScale, duration, std::move(ease),
                               std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
    });
}
FrameTask FrameTaskUtils::ScaleTo(Transform* transform, Vector3 startScale, Vector3 endScale, float duration,
                                  const Curve* curve, VectorCallback onValueChanged,
                                  Callback finishedCallback, bool clamp, bool unscaledTime) {
    return TwoStep(ChoiceOf(curve), [=](EaseFunction ease) mutable {
        return ScaleToInternal(transform, startScale, endScale, duration, std::move(ease),
                               std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
    });
}

FrameTask FrameTaskUtils::RotateTo(Transform* transform, Vector3 targetRot, float duration, Type type,
                                   VectorCallback onValueChanged, Callback finishedCallback, bool clamp,
                                   bool unscaledTime) {
    // No start rotation is captured: RotateToInternal reads it on its first run, so tweens run one
    // after another each begin where the last one ended.
    return TwoStep({type, std::nullopt, false}, [=](EaseFunction ease) mutable {
        return RotateToInternal(false, transform, targetRot, duration, std::move(ease),
                                std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
    });
}
FrameTask FrameTaskUtils::RotateTo(Transform* transform, Vector3 targetRot, float duration,
                                   const Curve* curve, VectorCallback onValueChanged,
                                   Callback finishedCallback, bool clamp, bool unscaledTime) {
    return TwoStep(ChoiceOf(curve), [=](EaseFunction ease) mutable {
        return RotateToInternal(false, transform, targetRot, duration, std::move(ease),
                                std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
    });
}
FrameTask FrameTaskUtils::RotateToLocal(Transform* transform, Vector3 targetRot, float duration, Type type,
                                        VectorCallback onValueChanged, Callback finishedCallback, bool clamp,
                                        bool unscaledTime) {
    // Passing true makes both the starting rotation and targetRot local to the parent.
    return TwoStep({type, std::nullopt, false}, [=](EaseFunction ease) mutable {
        return RotateToInternal(true, transform, targetRot, duration, std::move(ease),
                                std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
    });
}
FrameTask FrameTaskUtils::RotateToLocal(Transform* transform, Vector3 targetRot, float duration,
                                        const Curve* curve, VectorCallback onValueChanged,
                                        Callback finishedCallback, bool clamp, bool unscaledTime) {
    return TwoStep(ChoiceOf(curve), [=](EaseFunction ease) mutable {
        return RotateToInternal(true, transform, targetRot, duration, std::move(ease),
                                std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
    });
}

FrameTask FrameTaskUtils::Rotate(Transform* transform, Vector3 targetRot, float rotationSpeed, Type type,
                                 VectorCallback onValueChanged, Callback finishedCallback,
                                 bool unscaledTime) {
    // There is no clamp to pass on, since RotateInternal clamps by itself.
    return TwoStep({type, std::nullopt, false}, [=](EaseFunction ease) mutable {
        return RotateInternal(transform, targetRot, rotationSpeed, std::move(ease), std::move(onValueChanged),
                              std::move(finishedCallback), unscaledTime);
    });
}
FrameTask FrameTaskUtils::Rotate(Transform* transform, Vector3 targetRot, float rotationSpeed,
                                 const Curve* curve, VectorCallback onValueChanged, Callback finishedCallback,
                                 bool unscaledTime) {
    return TwoStep(ChoiceOf(curve), [=](EaseFunction ease) mutable {
        return RotateInternal(transform, targetRot, rotationSpeed, std::move(ease), std::move(onValueChanged),
                              std::move(finishedCallback), unscaledTime);
    });
}

FrameTask FrameTaskUtils::LerpFloat(float startValue, float endValue, float duration,
                                    FloatCallback valueChangedCallback, Callback finishedCallback, Type type,
                                    bool clamp, bool unscaledTime) {
    // Checked here as well as in the inner routine, so a missing callback is reported where the
    // tween is built and not later, on its first run.
    if (!valueChangedCallback) return Missing("LerpFloat");
    return TwoStep({type, std::nullopt, false}, [=](EaseFunction ease) mutable {
        return LerpFloatInternal(startValue, endValue, duration, std::move(ease),
                                 std::move(valueChangedCallback), std::move(finishedCallback), clamp,
                                 unscaledTime);
    });
}
FrameTask FrameTaskUtils::LerpFloat(float startValue, float endValue, float duration,
                                    FloatCallback valueChangedCallback, Callback finishedCallback,
                                    const Curve* curve, bool clamp, bool unscaledTime) {
    if (!valueChangedCallback) return Missing("LerpFloat");
    return TwoStep(ChoiceOf(curve), [=](EaseFunction ease) mutable {
        return LerpFloatInternal(startValue, endValue, duration, std::move(ease),
                                 std::move(valueChangedCallback), std::move(finishedCallback), clamp,
                                 unscaledTime);
    });
}

FrameTask FrameTaskUtils::LerpVector(Vector3 startValue, Vector3 endValue, float duration,
                                     VectorCallback valueChangedCallback, Type type,
                                     Callback finishedCallback, bool clamp, bool unscaledTime) {
    // A tween without its value callback would have no effect, so an empty task is returned in
    // place of a running one.
    if (!valueChangedCallback) return Missing("LerpVector");
    return TwoStep({type, std::nullopt, false}, [=](EaseFunction ease) mutable {
        return LerpVectorInternal(startValue, endValue, duration, std::move(ease),
                                  std::move(valueChangedCallback), std::move(finishedCallback), clamp,
                                  unscaledTime);
    });
}
FrameTask FrameTaskUtils::LerpVector(Vector3 startValue, Vector3 endValue, float duration,
                                     VectorCallback valueChangedCallback, const Curve* curve,
                                     Callback finishedCallback, bool clamp, bool unscaledTime) {
    if (!valueChangedCallback) return Missing("LerpVector");
    return TwoStep(ChoiceOf(curve), [=](EaseFunction ease) mutable {
        return LerpVectorInternal(startValue, endValue, duration, std::move(ease),
                                  std::move(valueChangedCallback), std::move(finishedCallback), clamp,
                                  unscaledTime);
    });
}

FrameTask FrameTaskUtils::LerpColour(Color startColour, Color endColour, float duration,
                                     ColourCallback valueChangedCallback, Type type,
                                     Callback finishedCallback, bool clamp, bool unscaledTime) {
    if (!valueChangedCallback) return Missing("LerpColour");
    return TwoStep({type, std::nullopt, false}, [=](EaseFunction ease) mutable {
        return LerpColourInternal(startColour, endColour, duration, std::move(ease),
                                  std::move(valueChangedCallback), std::move(finishedCallback), clamp,
                                  unscaledTime);
    });
}
FrameTask FrameTaskUtils::LerpColour(Color startColour, Color endColour, float duration,
                                     ColourCallback valueChangedCallback, const Curve* curve,
                                     Callback finishedCallback, bool clamp, bool unscaledTime) {
    if (!valueChangedCallback) return Missing("LerpColour");
    // The colours are captured by value and resolved through the same two steps as the other
    // tweens.
    return TwoStep(ChoiceOf(curve), [=](EaseFunction ease) mutable {
        return LerpColourInternal(startColour, endColour, duration, std::move(ease),
                                  std::move(valueChangedCallback), std::move(finishedCallback), clamp,
                                  unscaledTime);
    });
}

FrameTask FrameTaskUtils::LerpAlpha(Color color, float startAlpha, float endAlpha, float duration,
                                    ColourCallback valueChangedCallback, Type type, Callback finishedCallback,
                                    bool clamp, bool unscaledTime) {
    // Both ends share the same red, green and blue, so only alpha changes, but the callback
    // receives the whole colour. From alpha 0 to 1, e = 0.25 reports the colour at alpha 0.25. A
    // missing callback is caught by LerpColour and logged under that name.
    return LerpColour(color.WithAlpha(startAlpha), color.WithAlpha(endAlpha), duration,
                      std::move(valueChangedCallback), type, std::move(finishedCallback), clamp,
                      unscaledTime);
}
FrameTask FrameTaskUtils::LerpAlpha(Color color, float startAlpha, float endAlpha, float duration,
                                    ColourCallback valueChangedCallback, const Curve* curve,
                                    Callback finishedCallback, bool clamp, bool unscaledTime) {
    // Passing the curve selects LerpColour's curve overload, which copies it before this call
    // returns.
    return LerpColour(color.WithAlpha(startAlpha), color.WithAlpha(endAlpha), duration,
                      std::move(valueChangedCallback), curve, std::move(finishedCallback), clamp,
                      unscaledTime);
}

}  // namespace ZDGameplay
