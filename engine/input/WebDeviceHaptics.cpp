// The browser's vibration (navigator.vibrate): phones' browsers have it, desktop browsers mostly not.
// Strength cannot be set; a weak pulse is made shorter instead.
#include <emscripten.h>

#include <algorithm>

#include "engine/input/DeviceHaptics.h"

namespace eng {
namespace {
EM_JS(int, zd_web_can_vibrate, (), { return (typeof navigator !== "undefined" && !!navigator.vibrate) ? 1 : 0; });
EM_JS(int, zd_web_vibrate, (int ms), {
    try {
        return navigator.vibrate(ms) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
}  // namespace

bool DeviceHaptics::IsSupported() { return zd_web_can_vibrate() != 0; }

bool DeviceHaptics::Pulse(float strength, int milliseconds) {
    if (!IsSupported()) return false;
    strength = std::clamp(strength, 0.0f, 1.0f);
    int ms = std::max(1, int(float(std::max(1, milliseconds)) * (0.25f + 0.75f * strength)));
    return zd_web_vibrate(ms) != 0;
}

void DeviceHaptics::Close() {}

}  // namespace eng
