#pragma once
// The device's own vibration, where it has one (a rumble-capable controller or haptic device on the
// desktop; none in headless runs).
namespace eng {

class DeviceHaptics {
public:
    /// True when a device that can vibrate is present.
    static bool IsSupported();
    /// One pulse of `strength` in [0, 1] for `milliseconds`; false when nothing could vibrate.
    static bool Pulse(float strength, int milliseconds);
    /// Releases the device (engine shutdown).
    static void Close();
};

}  // namespace eng
