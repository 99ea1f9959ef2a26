#pragma once
// The developer tooling's start-up step: what `--debug-menu` (and `?debug` in the browser) adds to
// a run. The shipped start-up never calls it, so a normal run holds none of the tooling.
#include <string>

namespace ZDDebug {

class DebugTooling {
public:
    /// Buffers the log from now on, builds the frame-rate overlay (shown) with its collector and
    /// the debug menu with the camera and project pages. Once; later calls do nothing.
    static void Install();
    static bool Installed() { return s_installed; }
    /// The tooling's figures for the run report ("debug_tooling"): whether the menu is open, the
    /// current page, the console's counts and filters, the last in-game test run.
    static std::string ReportJson();

private:
    static inline bool s_installed = false;
};

}  // namespace ZDDebug
