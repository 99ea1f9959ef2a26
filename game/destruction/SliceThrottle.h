#pragma once
// The cutting throttle every wall cube shares: the slices in flight and queued (about MAX_SLICES at
// once), and the one gluing pass a frame. SliceableManager owns it; a cube asks the manager for it.
#include <cstdint>
#include <cstdlib>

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
