// The desktop back end of Platform: an SDL2 window with a GL ES 3.0 context, or SDL's offscreen
// driver (EGL pbuffers on Mesa) when there is no display.
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/base/LeakCheck.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/render/platform/Platform.h"

namespace eng {
namespace {

// SDL's keycode to the engine's (KeyCode.h); 0 for keys the engine does not name.
int ToEngineKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_BACKSPACE: return int(KeyCode::Backspace);
        case SDLK_TAB: return int(KeyCode::Tab);
        // Both enter keys give the same code, so a listener cannot tell them apart.
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return int(KeyCode::Return);
        case SDLK_ESCAPE: return int(KeyCode::Escape);
        case SDLK_SPACE: return int(KeyCode::Space);
        case SDLK_BACKQUOTE: return int(KeyCode::BackQuote);
        case SDLK_UP: return int(KeyCode::UpArrow);
        case SDLK_DOWN: return int(KeyCode::DownArrow);
        case SDLK_RIGHT: return int(KeyCode::RightArrow);
        case SDLK_LEFT: return int(KeyCode::LeftArrow);
        case SDLK_AC_BACK: return int(KeyCode::Back);
        default: break;
    }
    // The three ranges rely on consecutive values on both sides. SDLK_c lies 2 after SDLK_a, so it
    // becomes KeyCode::A + 2.
    if (sym >= SDLK_0 && sym <= SDLK_9) return int(KeyCode::Alpha0) + int(sym - SDLK_0);
    if (sym >= SDLK_a && sym <= SDLK_z) return int(KeyCode::A) + int(sym - SDLK_a);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return int(KeyCode::F1) + int(sym - SDLK_F1);
    return 0;
}

// Owns the SDL video subsystem, the window and its context from Open to Close, and turns SDL
// events into engine callbacks in PumpEvents. Sizes are cached by UpdateSize, so the size getters
// and the pointer conversion make no SDL calls.
class SdlPlatform final : public Platform {
public:
    ~SdlPlatform() override { Close(); }

    // Opening an open platform succeeds at once and ignores the new config. Each failure path
    // gives back what was acquired and leaves m_window null, so Open can be tried again.
    bool Open(const PlatformConfig& config, std::string& error) override {
        if (m_window) return true;
        m_offscreen = config.offscreen;
        // The hint has to come before SDL_InitSubSystem, which is where SDL picks its video
        // driver.
        if (m_offscreen) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        }
        // Touches and mouse stay apart: Input decides whether one emulates the other.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        // This hint disables high DPI, hence the inverted values.
        SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, config.highDpi ? "0" : "1");
        LeakCheck::DriverLoaded();
        // SDL counts initialisations per subsystem, so a success here needs exactly one matching
        // SDL_QuitSubSystem, made either by a failure path below or by Close.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("SDL video init failed: ") + SDL_GetError();
            return false;
        }
        // The attributes must be set before the window exists, since SDL chooses the window's
        // pixel format from them.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

        Uint32 flags = SDL_WINDOW_OPENGL;
        if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (config.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        // The desktop variant covers the screen at its current resolution and does not switch the
        // display mode.
        if (config.fullscreen && !m_offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        m_window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    config.width, config.height, flags);
        if (!m_window) {
            error = std::string("cannot create the window: ") + SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return false;
        }
        m_context = SDL_GL_CreateContext(m_window);
        if (!m_context) {
            error = std::string("cannot create a GL ES 3.0 context: ") + SDL_GetError();
            SDL_DestroyWindow(m_window);
            // Without this reset IsOpen would report a window that is gone, and the next Open
            // would return true without creating one.
            m_window = nullptr;
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return false;
        }
        SDL_GL_MakeCurrent(m_window, m_context);
        // Needs the context to be current. The result is dropped, so a driver that refuses the
        // interval does not make Open fail.
        SetSwapInterval(config.swapInterval);
        m_fullscreen = config.fullscreen && !m_offscreen;
        // The cached size starts at 0 x 0, so on a first Open the resize callback, if already set,
        // runs before Open returns.
        UpdateSize();
        return true;
    }

    // Does nothing when already closed, so the destructor may follow an explicit call. The context
    // goes before the window it was created for.
    void Close() override {
        if (m_context) SDL_GL_DeleteContext(m_context);
        if (m_window) SDL_DestroyWindow(m_window);
        // The pointer is only tested here, as the record that Open initialised the subsystem. It
        // must therefore be cleared after this line.
        if (m_window) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        m_context = nullptr;
        m_window = nullptr;
    }

    bool IsOpen() const override { return m_window != nullptr; }
    bool SetClipboardText(const std::string& text) override {
        return m_window && !m_offscreen && SDL_SetClipboardText(text.c_str()) == 0;
    }
    bool OpenURL(const std::string& url) override {
#if SDL_VERSION_ATLEAST(2, 0, 14)
        // SDL_OpenURL arrived in SDL 2.0.14, so older headers take the branch that reports false.
        return m_window && !m_offscreen && SDL_OpenURL(url.c_str()) == 0;
#else
        (void)url;
        return false;
#endif
    }

    void PumpEvents() override {
        if (!m_window) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e);
        // Read after the queue is drained, so a change of visibility made by a callback takes
        // effect in the same pump. SDL is called only when the state differs from the last one
        // applied.
        const bool cursor = Input::CursorVisible();
        if (cursor != m_cursorShown) {
            SDL_ShowCursor(cursor ? SDL_ENABLE : SDL_DISABLE);
            m_cursorShown = cursor;
        }
    }

    void SwapBuffers() override {
        if (m_window) SDL_GL_SwapWindow(m_window);
    }

    int DrawableWidth() const override { return m_drawableW; }
    int DrawableHeight() const override { return m_drawableH; }
    float Dpi() const override { return m_dpi; }
    int RefreshRate() const override {
        SDL_DisplayMode mode;
        // SDL reports a rate of 0 when it is unspecified; that, a failed query and a closed window
        // all fall through to 60.
        if (m_window && SDL_GetWindowDisplayMode(m_window, &mode) == 0 && mode.refresh_rate > 0)
            return mode.refresh_rate;
        return 60;
    }
    bool IsOffscreen() const override { return m_offscreen; }

    void SetFullscreen(bool fullscreen) override {
        if (!m_window || m_offscreen || fullscreen == m_fullscreen) return;
        // The flag changes only when SDL accepts the switch. The size is refreshed right away, and
        // a later window event with the same size causes no second resize callback.
        if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
            m_fullscreen = fullscreen;
        UpdateSize();
    }
    bool Fullscreen() const override { return m_fullscreen; }

    bool SetSwapInterval(int interval) override {
        if (!m_window) return false;
        // Anything above 1 becomes 1 and anything below 0 becomes 0, so SDL's adaptive mode (-1)
        // cannot be requested through here.
        if (interval > 1) interval = 1;
        if (interval < 0) interval = 0;
        return SDL_GL_SetSwapInterval(interval) == 0;
    }

    double WallSeconds() const override {
        using namespace std::chrono;
        // The steady clock never runs backwards, so differences between two calls survive a change
        // of the system time.
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    void SleepSeconds(double seconds) override {
        if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }

private:
    // Requires an open window. Refreshes pixel size, point size and DPI together, because ToScreen
    // divides one size by the other.
    void UpdateSize() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(m_window, &w, &h);
        SDL_GetWindowSize(m_window, &m_windowW, &m_windowH);
        float ddpi = 0;
        int display = SDL_GetWindowDisplayIndex(m_window);
        // A failed or zero reading keeps the previous DPI, at first the default of 160.
        if (!m_offscreen && display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
            m_dpi = ddpi;
        // Compared before the members are overwritten, and the callback runs after, so a listener
        // that asks for DrawableWidth already gets the new value.
        bool changed = w != m_drawableW || h != m_drawableH;
        m_drawableW = w;
        m_drawableH = h;
        if (changed && m_callbacks.resize) m_callbacks.resize(w, h);
    }

    // Window points to drawable pixels, origin bottom-left, y up.
    Vector2 ToScreen(float xPoints, float yPoints) const {
        // With a window of 540 x 960 points and a drawable of 1080 x 1920 pixels both scales are
        // 2, so the point (100, 200) becomes (200, 1920 - 400) = (200, 1520). A scale of 1 stands
        // in while the window size is unknown.
        float sx = m_windowW > 0 ? float(m_drawableW) / float(m_windowW) : 1.0f;
        float sy = m_windowH > 0 ? float(m_drawableH) / float(m_windowH) : 1.0f;
        return {xPoints * sx, float(m_drawableH) - yPoints * sy};
    }

    void Emit(const InputEvent& ev) {
        if (m_callbacks.input) m_callbacks.input(ev);
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                // Only reports the request; the window stays open until Close is called.
                if (m_callbacks.quit) m_callbacks.quit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    // One resize can raise both events; UpdateSize sees no change the second time
                    // and stays silent.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateSize();
                        break;
                    // Minimising commonly loses focus too. SetPaused folds such pairs into one
                    // notification.
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        SetPaused(false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // SDL marks mouse events it made from touches with this id. Passing them on would
                // report a finger twice, as pointer and as touch.
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                InputEvent ev;
                ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEventKind::PointerDown : InputEventKind::PointerUp;
                // Left is 0, right is 1, and every other button shares 2.
                ev.id = e.button.button == SDL_BUTTON_LEFT ? 0 : (e.button.button == SDL_BUTTON_RIGHT ? 1 : 2);
                ev.position = ToScreen(float(e.button.x), float(e.button.y));
                Emit(ev);
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                InputEvent ev;
                ev.kind = InputEventKind::PointerMove;
                ev.position = ToScreen(float(e.motion.x), float(e.motion.y));
                Emit(ev);
                break;
            }
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                InputEvent ev;
                ev.kind = InputEventKind::Wheel;
                // With flipped (natural) scrolling SDL's values have the opposite sign. A preciseY
                // of 1 then becomes -1, so the same sign means the same direction on all systems.
                float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                ev.wheel = Vector2(e.wheel.preciseX * dir, e.wheel.preciseY * dir);
                int mx = 0, my = 0;
                // The pointer's place is asked for separately, in window points, and converted
                // like the other mouse positions.
                SDL_GetMouseState(&mx, &my);
                ev.position = ToScreen(float(mx), float(my));
                Emit(ev);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                InputEvent ev;
                ev.kind = e.type == SDL_FINGERDOWN   ? InputEventKind::TouchDown
                          : e.type == SDL_FINGERUP   ? InputEventKind::TouchUp
                                                     : InputEventKind::TouchMove;
                ev.id = int(e.tfinger.fingerId);
                // Finger positions are normalised over the window, y down.
                ev.position = Vector2(e.tfinger.x * float(m_drawableW), (1.0f - e.tfinger.y) * float(m_drawableH));
                Emit(ev);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Ignoring repeats keeps a held key from flipping the mode back and forth. The
                // event still continues below, so listeners receive F11 as well.
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
                    SetFullscreen(!m_fullscreen);
                InputEvent ev;
                ev.kind = e.type == SDL_KEYDOWN ? InputEventKind::KeyDown : InputEventKind::KeyUp;
                ev.key = ToEngineKey(e.key.keysym.sym);
                if (ev.key == 0) break;
                // Held keys give a single KeyDown; repeated characters still arrive as text
                // events.
                if (e.key.repeat && e.type == SDL_KEYDOWN) break;
                Emit(ev);
                break;
            }
            case SDL_TEXTINPUT: {
                InputEvent ev;
                // Text comes from SDL after keyboard layout and input method have been applied, as
                // UTF-8, independently of the key events.
                ev.kind = InputEventKind::Text;
                ev.text = e.text.text;
                Emit(ev);
                break;
            }
            default:
                break;
        }
    }

    // Reports transitions only, so listeners see true and false strictly in turn, beginning with
    // true.
    void SetPaused(bool paused) {
        if (paused == m_paused) return;
        m_paused = paused;
        if (m_callbacks.pause) m_callbacks.pause(paused);
    }

    // Non-null exactly while the platform is open; the other methods use it as their guard.
    SDL_Window* m_window = nullptr;
    // The state last given to SDL, which shows the cursor by default.
    bool m_cursorShown = true;
    SDL_GLContext m_context = nullptr;
    bool m_offscreen = false;
    bool m_fullscreen = false;
    bool m_paused = false;
    int m_drawableW = 0, m_drawableH = 0;
    int m_windowW = 0, m_windowH = 0;
    float m_dpi = 160.0f;
};

}  // namespace

// The returned platform has no window yet; Open must succeed before events are delivered.
std::unique_ptr<Platform> Platform::CreateDefault() { return std::make_unique<SdlPlatform>(); }

}  // namespace eng
