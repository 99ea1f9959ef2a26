/*
 * Opens a vibration device on first use and keeps it in one shared state until Close. IsSupported
 * and Pulse both go through Open, so callers need no setup call, though SDL video must already be
 * running for a device to be found. A haptic device is preferred; a game controller is tried only
 * when none can rumble.
 */
#include "engine/input/DeviceHaptics.h"

#include <SDL.h>

#include <algorithm>

namespace eng {
namespace {
struct State {
    bool tried = false;
    SDL_Haptic* haptic = nullptr;
    SDL_GameController* controller = nullptr;
};
State& S() {
    static State s;
    return s;
}

void Open() {
    State& s = S();
    if (s.tried) return;
    // Set before the checks, so a failed attempt is not repeated on every pulse.
    s.tried = true;
    // Only when the platform layer has started SDL video (never in headless runs).
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) return;
    for (int i = 0; i < SDL_NumHaptics() && !s.haptic; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            s.haptic = h;
        else if (h)
            SDL_HapticClose(h);
    }
    if (!s.haptic) {
        for (int i = 0; i < SDL_NumJoysticks() && !s.controller; ++i)
            if (SDL_IsGameController(i)) s.controller = SDL_GameControllerOpen(i);
        if (s.controller && SDL_GameControllerHasRumble(s.controller) != SDL_TRUE) {
            SDL_GameControllerClose(s.controller);
            s.controller = nullptr;
        }
    }
}
}  // namespace

bool DeviceHaptics::IsSupported() {
    Open();
    return S().haptic || S().controller;
}

bool DeviceHaptics::Pulse(float strength, int milliseconds) {
    Open();
    strength = std::clamp(strength, 0.0f, 1.0f);
    milliseconds = std::max(1, milliseconds);
    if (S().haptic) return SDL_HapticRumblePlay(S().haptic, strength, static_cast<Uint32>(milliseconds)) == 0;
    if (S().controller) {
        // Scales to SDL's 16-bit motor range, truncating: 0.5 becomes 32767. Both motors get the
        // same level.
        auto level = static_cast<Uint16>(strength * 0xFFFF);
        return SDL_GameControllerRumble(S().controller, level, level, static_cast<Uint32>(milliseconds)) == 0;
    }
    return false;
}

void DeviceHaptics::Close() {
    State& s = S();
    if (s.haptic) SDL_HapticClose(s.haptic);
    if (s.controller) SDL_GameControllerClose(s.controller);
    // Clears the stale pointers and tried, so a later call searches again.
    s = State{};
}

}  // namespace eng
