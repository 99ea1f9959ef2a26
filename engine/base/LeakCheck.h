#pragma once
// Leak checks of sanitizer builds. The system's GL and sound drivers keep allocations the leak
// checker cannot attribute (JIT-compiled code has no module to suppress by), so a process that
// loads one is exempt from the check at exit; every other process (headless runs, most tests)
// is checked in full. Without a leak checker these calls do nothing.
namespace eng {

class LeakCheck {
public:
    /// Called just before a GL or sound driver is loaded.
    static void DriverLoaded();
    /// True once a driver was loaded in this process.
    static bool DriverWasLoaded();
};

}  // namespace eng
