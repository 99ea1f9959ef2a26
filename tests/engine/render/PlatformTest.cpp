// The SDL back end's events, pushed into SDL's queue as the OS would, arrive where the engine wants them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/runtime/Application.h"
#include "RenderTestUtil.h"

using namespace eng;

namespace {

// SDL_PushEvent copies the event into its queue, so passing the address of this by-value parameter
// is enough. It also lets a test edit and push the same struct twice, as the focus event is below.
void Push(SDL_Event e) { SDL_PushEvent(&e); }

TEST(Platform, SdlEventsReachInputPauseQuitAndTheBackAction) {
    zdtest::OffscreenEngine e;
    ZD_REQUIRE_OFFSCREEN(e);
    int backs = 0;
    // Kept in a named variable because the same delegate has to be handed to -= at the end. It
    // captures the local counter by reference, so it must not stay subscribed once the test
    // returns.
    Delegate<> onBack([&] { ++backs; });
    Application::BackAction() += onBack;

    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 20;  // window points from the top-left
    Push(down);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    // Finger positions are fractions of the window measured from the top-left, unlike the mouse's
    // points. On the 540 by 960 screen, x 0.5 becomes 270, and y 0.25 from the top becomes 0.75 *
    // 960 = 720 from the bottom.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    Push(finger);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    Push(key);
    // Pushed events wait in SDL's queue until a frame runs, so one step delivers all three.
    e.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    ASSERT_EQ(Input::TouchCount(), 1);
    // Screen pixels with the origin at the bottom-left.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(270, 720));

    SDL_Event up{};
    up.type = SDL_MOUSEBUTTONUP;
    up.button.button = SDL_BUTTON_LEFT;
    up.button.x = 30;
    up.button.y = 40;
    Push(up);
    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.sym = SDLK_ESCAPE;
    Push(esc);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(focus);
    // Escape is the only key pressed here and A came in the earlier frame, so a count of exactly
    // one shows that A did not raise the back action.
    e.Step();
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(Application::IsPaused());
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(focus);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    e.Step();
    EXPECT_FALSE(Application::IsPaused());
    EXPECT_TRUE(Application::QuitRequested());
    Application::BackAction() -= onBack;
}

TEST(Platform, ArrowsFunctionKeysAndTheDeviceBackKeyMapToEngineKeys) {
    zdtest::OffscreenEngine e;
    ZD_REQUIRE_OFFSCREEN(e);
    int backs = 0;
    Delegate<> onBack([&] { ++backs; });
    Application::BackAction() += onBack;
    const std::pair<SDL_Keycode, KeyCode> keys[] = {
        {SDLK_UP, KeyCode::UpArrow},  {SDLK_DOWN, KeyCode::DownArrow}, {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RIGHT, KeyCode::RightArrow}, {SDLK_F1, KeyCode::F1},      {SDLK_F5, KeyCode::F5},
        {SDLK_F12, KeyCode::F12},    {SDLK_AC_BACK, KeyCode::Back}};
    // Press and release go in separate frames, so that the down and up edges can each be checked
    // in the frame where they occur. The key name is streamed into each check because a failure
    // inside the loop would not otherwise tell which pair broke.
    for (const auto& [sym, key] : keys) {
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        down.key.keysym.sym = sym;
        Push(down);
        e.Step();
        EXPECT_TRUE(Input::GetKeyDown(key)) << SDL_GetKeyName(sym);
        // Copying the press keeps the same keysym, so only the type has to change.
        SDL_Event up = down;
        up.type = SDL_KEYUP;
        Push(up);
        e.Step();
        EXPECT_TRUE(Input::GetKeyUp(key)) << SDL_GetKeyName(sym);
        EXPECT_FALSE(Input::GetKey(key)) << SDL_GetKeyName(sym);
    }
    // Only the device's back key (of these) is the back action.
    EXPECT_EQ(backs, 1);
    Application::BackAction() -= onBack;
}

}  // namespace
