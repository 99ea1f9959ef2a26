#pragma once
#include <cstdint>

namespace eng {

/// Game time, advanced only by the frame loop (deterministic with --fixed-dt).
class Time {
public:
    /// Scaled seconds of this frame (inside FixedUpdate: the fixed step).
    static float DeltaTime() { return s_inFixedStep ? s_fixedDeltaTime : s_deltaTime; }
    static float UnscaledDeltaTime() { return s_unscaledDeltaTime; }
    /// Scaled seconds since start (inside FixedUpdate: the fixed time).
    static float GameTime() { return static_cast<float>(s_inFixedStep ? s_fixedTime : s_time); }
    static double GameTimeAsDouble() { return s_inFixedStep ? s_fixedTime : s_time; }
    static float UnscaledTime() { return static_cast<float>(s_unscaledTime); }
    static double UnscaledTimeAsDouble() { return s_unscaledTime; }
    /// Unscaled seconds since start-up, as the frame loop counts them.
    static float RealtimeSinceStartup() { return static_cast<float>(s_unscaledTime); }
    static float FixedDeltaTime() { return s_fixedDeltaTime; }
    static void SetFixedDeltaTime(float dt) { s_fixedDeltaTime = dt > 0.0001f ? dt : 0.0001f; }
    static float FixedTime() { return static_cast<float>(s_fixedTime); }
    static float TimeScale() { return s_timeScale; }
    static void SetTimeScale(float s) { s_timeScale = s < 0.0f ? 0.0f : s; }
    static float MaximumDeltaTime() { return s_maximumDeltaTime; }
    static void SetMaximumDeltaTime(float s) { s_maximumDeltaTime = s; }
    /// Frames begun since start; the first frame is 1.
    static int64_t FrameCount() { return s_frameCount; }
    static bool InFixedTimeStep() { return s_inFixedStep; }
    /// Number of fixed steps run since start.
    static int64_t FixedStepCount() { return s_fixedStepCount; }

private:
    friend class Engine;
    static void Reset() {
        s_deltaTime = s_unscaledDeltaTime = 0.0f;
        s_time = s_unscaledTime = s_fixedTime = 0.0;
        s_timeScale = 1.0f;
        s_frameCount = s_fixedStepCount = 0;
        s_inFixedStep = false;
    }
    static inline float s_deltaTime = 0.0f;
    static inline float s_unscaledDeltaTime = 0.0f;
    static inline double s_time = 0.0;
    static inline double s_unscaledTime = 0.0;
    static inline double s_fixedTime = 0.0;
    static inline float s_fixedDeltaTime = 0.02f;
    static inline float s_timeScale = 1.0f;
    static inline float s_maximumDeltaTime = 1.0f / 3.0f;
    static inline int64_t s_frameCount = 0;
    static inline int64_t s_fixedStepCount = 0;
    static inline bool s_inFixedStep = false;
};

}  // namespace eng
