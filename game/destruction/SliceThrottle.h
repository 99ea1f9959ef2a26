#pragma once
// The cutting throttle every wall cube shares: the slices in flight and queued (about MAX_SLICES at
// once), and the one gluing pass a frame; and the scheduler the cubes register with. The scene's
// SliceableManager is both: it owns the throttle and installs itself as the scheduler, so that a
// cube asks for them without knowing the manager.
#include <cstdint>
#include <cstdlib>
#include <functional>

class CubeSlicer;
class SliceThrottle;

/// Where placed cubes wait to be cut or replaced.
class SliceScheduler {
public:
    virtual ~SliceScheduler() = default;
    virtual void RegisterCubeSlicer(CubeSlicer* cubeSlicer) = 0;
    virtual void UnRegisterCubeSlicer(CubeSlicer* cubeSlicer) = 0;
    virtual SliceThrottle& Throttle() = 0;

    /// The scene's scheduler (made on first use), or null while the application quits.
    static SliceScheduler* Current() { return s_current ? s_current() : nullptr; }
    /// True when one exists; never makes one.
    static bool AnyExists() { return s_exists && s_exists(); }
    /// Installed by the scheduler's own type.
    static inline std::function<SliceScheduler*()> s_current;
    static inline std::function<bool()> s_exists;
};

class SliceThrottle {
public:
    static constexpr int MAX_SLICES = 20;

    /// A cutting task of weight `w` on a cube with its countdown `counter` and `priority`: true while
    /// it must keep waiting. At the limit the countdown restarts at |active - queued| x w x priority;
    /// a task let through is queued.
    bool WaitCheck(int& counter, int w, int priority) {
        if (activeSlices + queuedSlices >= MAX_SLICES) counter = std::abs(activeSlices - queuedSlices) * w * priority;
        --counter;
        if (counter > 0) return true;
        ++queuedSlices;
        return false;
    }
    /// The gluing pass of `frame` may start unless another holds this frame.
    bool TryTakeAttacher(int64_t frame) {
        if (activeAttacher && attachFrame == frame) return false;
        activeAttacher = true;
        attachFrame = frame;
        return true;
    }
    void ReleaseAttacher() { activeAttacher = false; }

    int activeSlices = 0;
    int queuedSlices = 0;
    bool activeAttacher = false;
    int64_t attachFrame = -1;  ///< the frame activeAttacher was set in
};
