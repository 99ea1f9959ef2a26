// The browser back end of Platform: the page's canvas with a WebGL 2 context (GL ES 3.0 calls) and the
// html5 events of the canvas, the window and the document. The browser presents the canvas when the
// animation-frame callback returns, so there is no swap and no sleeping here.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/input/KeyCode.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/platform/Platform.h"
#include "engine/runtime/Application.h"

namespace eng {
namespace {

// The selector is written out again in zd_web_canvas_origin, so the two have to change together.
constexpr const char* CANVAS = "#canvas";

// The browser's back button: while the game takes the back action (a pop-up open) the page keeps a
// history entry of its own and counts the times the browser went back from it; while it does not,
// the entry is taken away again, so back leaves the page as on any other.
EM_JS(void, zd_web_install_back, (), {
    if (Module.zdBackInstalled) return;
    Module.zdBackInstalled = true;
    Module.zdBackPresses = 0;
    Module.zdBackEntry = false;
    Module.zdBackUndoing = 0;
    window.addEventListener("popstate", function() {
        if (Module.zdBackUndoing > 0) {
            Module.zdBackUndoing--;
            return;
        }
        if (!Module.zdBackEntry) return;
        Module.zdBackEntry = false;
        Module.zdBackPresses++;
    });
});
EM_JS(void, zd_web_want_back, (int wanted), {
    try {
        if (wanted && !Module.zdBackEntry) {
            history.pushState({zd : 1}, "");
            Module.zdBackEntry = true;
        } else if (!wanted && Module.zdBackEntry) {
            Module.zdBackEntry = false;
            Module.zdBackUndoing++;
            history.back();
        }
    } catch (e) {
    }
});
EM_JS(int, zd_web_take_back_presses, (), {
    var n = Module.zdBackPresses | 0;
    Module.zdBackPresses = 0;
    return n;
});
// The page's clipboard (asynchronous; a refusal is reported on the console). Module.zdLastClipboard
// keeps the text for the page's tests.
EM_JS(int, zd_web_set_clipboard, (const char* text), {
    var s = UTF8ToString(text);
    Module.zdLastClipboard = s;
    if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
    navigator.clipboard.writeText(s).catch(function (e) { console.warn("the clipboard refused the text: " + e); });
    return 1;
});
// Opens a link (a mail draft) as a tap on it would.
EM_JS(int, zd_web_open_url, (const char* url), {
    var a = document.createElement("a");
    a.href = UTF8ToString(url);
    a.rel = "noopener";
    Module.zdLastUrl = a.href;
    a.click();
    return 1;
});
EM_JS(int, zd_web_document_hidden, (), { return document.hidden ? 1 : 0; });
// The most device pixels per CSS pixel the page lets the start-up draw (0: no limit).
EM_JS(double, zd_web_startup_pixel_ratio, (), { return Module.zdStartupPixelRatio > 0 ? Module.zdStartupPixelRatio : 0; });
// The canvas's top-left corner in the page's client coordinates (CSS pixels).
EM_JS(void, zd_web_canvas_origin, (double* left, double* top), {
    var c = document.querySelector("#canvas");
    var r = c ? c.getBoundingClientRect() : {left : 0, top : 0};
    HEAPF64[left >> 3] = r.left;
    HEAPF64[top >> 3] = r.top;
});

// html5 key names (KeyboardEvent.key) to the engine's codes; 0 for keys the engine does not name.
int ToEngineKey(const EmscriptenKeyboardEvent& e) {
    const char* k = e.key;
    struct Named {
        const char* name;
        KeyCode code;
    };
    // Searched before the single-character test below, which covers only letters and digits, so
    // space and backquote have to be listed here.
    static const Named NAMED[] = {
        {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab},          {"Enter", KeyCode::Return},
        {"Escape", KeyCode::Escape},       {" ", KeyCode::Space},          {"`", KeyCode::BackQuote},
        {"ArrowUp", KeyCode::UpArrow},     {"ArrowDown", KeyCode::DownArrow}, {"ArrowRight", KeyCode::RightArrow},
        {"ArrowLeft", KeyCode::LeftArrow}, {"GoBack", KeyCode::Back},      {"BrowserBack", KeyCode::Back},
    };
    for (const Named& n : NAMED)
        if (std::strcmp(k, n.name) == 0) return int(n.code);
    // The browser reports the typed character, so Shift turns "a" into "A". Both cases map to one
    // key; otherwise pressing or releasing Shift while a letter is held could leave that key down.
    if (k[0] && !k[1]) {
        char c = k[0];
        if (c >= '0' && c <= '9') return int(KeyCode::Alpha0) + (c - '0');
        if (c >= 'a' && c <= 'z') return int(KeyCode::A) + (c - 'a');
        if (c >= 'A' && c <= 'Z') return int(KeyCode::A) + (c - 'A');
    }
    // Accepts F1 to F12. "F12" reads 1, then 1 * 10 + 2 = 12, which gives F1 + 11. Anything else
    // after the first digit sets n to 0, and a number such as 20 fails the range check.
    if (k[0] == 'F' && k[1] >= '1' && k[1] <= '9') {
        int n = k[1] - '0';
        if (k[2] >= '0' && k[2] <= '9' && !k[3]) n = n * 10 + (k[2] - '0');
        else if (k[2]) n = 0;
        if (n >= 1 && n <= 12) return int(KeyCode::F1) + n - 1;
    }
    return 0;
}

// True for a key event that types a character (one code point, no Ctrl/Meta).
bool TypesText(const EmscriptenKeyboardEvent& e) {
    // Ctrl and Meta combinations are commands, so they produce no text even though the key name is
    // a character.
    if (e.ctrlKey || e.metaKey) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(e.key);
    if (!p[0]) return false;
    // The first UTF-8 byte tells how long one character is, and the name must have exactly that
    // length. "é" starts with 0xC3, so 2 bytes are expected and found. "Enter" starts with an
    // ASCII byte, so 1 is expected but 5 are found, and it is not text.
    size_t len = p[0] < 0x80 ? 1 : p[0] < 0xE0 ? 2 : p[0] < 0xF0 ? 3 : 4;
    return std::strlen(e.key) == len;
}

class WebPlatform final : public Platform {
public:
    ~WebPlatform() override { Close(); }

    bool Open(const PlatformConfig& config, std::string& error) override {
        // A second Open keeps the context and does not register the callbacks again.
        if (m_context) return true;
        EmscriptenWebGLContextAttributes attrs;
        emscripten_webgl_init_context_attributes(&attrs);
        attrs.majorVersion = 2;
        attrs.minorVersion = 0;
        // An opaque canvas keeps the alpha values the game writes from blending the page's
        // background into the picture.
        attrs.alpha = EM_FALSE;
        attrs.depth = EM_TRUE;
        attrs.stencil = EM_TRUE;
        attrs.antialias = EM_FALSE;  // the renderer resolves its own multisampled target
        attrs.premultipliedAlpha = EM_FALSE;
        // The buffer's contents need not survive being presented, so each drawn frame has to be
        // complete and cannot build on the one before.
        attrs.preserveDrawingBuffer = EM_FALSE;
        attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
        attrs.failIfMajorPerformanceCaveat = EM_FALSE;
        m_context = emscripten_webgl_create_context(CANVAS, &attrs);
        // Valid handles are positive and failures are zero or negative codes. The handle is reset
        // to 0 after the code is put in the message, so IsOpen and Close see a closed platform.
        if (m_context <= 0) {
            error = "this browser cannot make a WebGL 2 context on the canvas (code " + std::to_string(m_context) + ")";
            m_context = 0;
            return false;
        }
        emscripten_webgl_make_context_current(m_context);
        m_fullscreen = false;
        (void)config;
        InstallCallbacks();
        zd_web_install_back();
        // Gives the canvas its first drawing size and reports it, since the cached size starts at
        // 0x0.
        UpdateSize();
        // A page opened in a background tab gets no visibility event until it is shown, so the
        // pause has to be raised here.
        if (zd_web_document_hidden()) SetPaused(true);
        return true;
    }

    void Close() override {
        // The callbacks hold a pointer to this object, so they are removed before the context goes
        // and before the destructor finishes.
        if (!m_context) return;
        RemoveCallbacks();
        emscripten_webgl_destroy_context(m_context);
        m_context = 0;
    }

    bool IsOpen() const override { return m_context != 0; }
    bool SetClipboardText(const std::string& text) override { return zd_web_set_clipboard(text.c_str()) != 0; }
    bool OpenURL(const std::string& url) override { return zd_web_open_url(url.c_str()) != 0; }

    void PumpEvents() override {
        if (!m_context) return;
        // The browser delivered its events between frames already; what is left is what the
        // callbacks cannot say at once.
        UpdateSize();
        // The browser's back button is the device's back key: pressed in one frame, let go in the
        // next, one press at a time.
        m_pendingBack += zd_web_take_back_presses();
        zd_web_want_back(Application::BackTaken() && m_pendingBack == 0 && !m_backHeld ? 1 : 0);
        if (m_backHeld) {
            EmitKey(InputEventKind::KeyUp, int(KeyCode::Back));
            m_backHeld = false;
        } else if (m_pendingBack > 0) {
            EmitKey(InputEventKind::KeyDown, int(KeyCode::Back));
            m_backHeld = true;
            --m_pendingBack;
        }
    }

    void SwapBuffers() override {}

    bool DrawsThisFrame() override {
        // With an interval of 33 ms and frames at 0, 16, 32 and 48 ms, the frames at 0 and 48 are
        // drawn and the two between are skipped. The negative start value of m_lastDrawMs lets the
        // first frame through. An interval of 0 draws every frame.
        if (s_drawIntervalMs > 0.0) {
            const double now = emscripten_get_now();
            if (m_lastDrawMs >= 0.0 && now - m_lastDrawMs < s_drawIntervalMs) return false;
            // Stores the actual time instead of adding the interval, so a late frame is not
            // followed by a burst to catch up.
            m_lastDrawMs = now;
        }
        // Each call that returns true counts as a drawn frame, so calling this twice for one frame
        // would make FramesDrawn too high.
        ++s_framesDrawn;
        return true;
    }

    bool CompilesShadersAside() const override { return true; }
    int DrawableWidth() const override { return m_drawableW; }
    int DrawableHeight() const override { return m_drawableH; }
    float Dpi() const override { return float(96.0 * m_pixelRatio); }
    int RefreshRate() const override { return 60; }
    bool IsOffscreen() const override { return false; }

    void SetFullscreen(bool fullscreen) override {
        if (fullscreen == m_fullscreen) return;
        EMSCRIPTEN_RESULT r;
        if (fullscreen) {
            EmscriptenFullscreenStrategy s{};
            s.scaleMode = EMSCRIPTEN_FULLSCREEN_SCALE_STRETCH;
            // Asks for a drawing buffer in device pixels, in line with what UpdateSize computes.
            s.canvasResolutionScaleMode = EMSCRIPTEN_FULLSCREEN_CANVAS_SCALE_HIDEF;
            s.filteringMode = EMSCRIPTEN_FULLSCREEN_FILTERING_DEFAULT;
            // Browsers grant fullscreen only in answer to a user action. EM_TRUE lets the request
            // wait for the next one when made outside an input event.
            r = emscripten_request_fullscreen_strategy(CANVAS, EM_TRUE, &s);
        } else {
            r = emscripten_exit_fullscreen();
        }
        // A deferred request counts as accepted, so m_fullscreen can be true a little before the
        // page has switched.
        if (r == EMSCRIPTEN_RESULT_SUCCESS || r == EMSCRIPTEN_RESULT_DEFERRED) m_fullscreen = fullscreen;
    }
    bool Fullscreen() const override { return m_fullscreen; }

    // Frames follow the browser's animation frames, which follow the display.
    bool SetSwapInterval(int interval) override { return interval >= 1; }

    double WallSeconds() const override { return emscripten_get_now() / 1000.0; }
    void SleepSeconds(double) override {}

private:
    // Passes this object as user data, so it must stay at the same address until RemoveCallbacks
    // has run. Keys are taken from the window because a canvas receives them only while it has the
    // focus.
    void InstallCallbacks() {
        emscripten_set_touchstart_callback(CANVAS, this, EM_TRUE, &WebPlatform::OnTouch);
        emscripten_set_touchmove_callback(CANVAS, this, EM_TRUE, &WebPlatform::OnTouch);
        emscripten_set_touchend_callback(CANVAS, this, EM_TRUE, &WebPlatform::OnTouch);
        emscripten_set_touchcancel_callback(CANVAS, this, EM_TRUE, &WebPlatform::OnTouch);
        emscripten_set_mousedown_callback(CANVAS, this, EM_TRUE, &WebPlatform::OnMouse);
        // A button let go outside the canvas still ends its press.
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebPlatform::OnMouse);
        emscripten_set_mousemove_callback(CANVAS, this, EM_TRUE, &WebPlatform::OnMouse);
        emscripten_set_wheel_callback(CANVAS, this, EM_TRUE, &WebPlatform::OnWheel);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebPlatform::OnKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebPlatform::OnKey);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebPlatform::OnResize);
        emscripten_set_orientationchange_callback(this, EM_TRUE, &WebPlatform::OnOrientation);
        emscripten_set_visibilitychange_callback(this, EM_TRUE, &WebPlatform::OnVisibility);
        emscripten_set_webglcontextlost_callback(CANVAS, this, EM_TRUE, &WebPlatform::OnContextLost);
    }

    // Registering a null callback removes the old one. The targets have to match those in
    // InstallCallbacks, so a callback added there needs its counterpart here.
    void RemoveCallbacks() {
        emscripten_set_touchstart_callback(CANVAS, nullptr, EM_TRUE, nullptr);
        emscripten_set_touchmove_callback(CANVAS, nullptr, EM_TRUE, nullptr);
        emscripten_set_touchend_callback(CANVAS, nullptr, EM_TRUE, nullptr);
        emscripten_set_touchcancel_callback(CANVAS, nullptr, EM_TRUE, nullptr);
        emscripten_set_mousedown_callback(CANVAS, nullptr, EM_TRUE, nullptr);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
        emscripten_set_mousemove_callback(CANVAS, nullptr, EM_TRUE, nullptr);
        emscripten_set_wheel_callback(CANVAS, nullptr, EM_TRUE, nullptr);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
        emscripten_set_orientationchange_callback(nullptr, EM_TRUE, nullptr);
        emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
        emscripten_set_webglcontextlost_callback(CANVAS, nullptr, EM_TRUE, nullptr);
    }

    // The canvas fills its box in CSS pixels; its drawing buffer has device pixels.
    void UpdateSize() {
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(CANVAS, &cssW, &cssH);
        double ratio = emscripten_get_device_pixel_ratio();
        if (!(ratio > 0)) ratio = 1.0;
        if (s_startup) {
            const double cap = zd_web_startup_pixel_ratio();
            if (cap > 0.0) ratio = std::min(ratio, cap);
        }
        ratio *= QualitySettings::RenderScale();  // a slow device draws fewer pixels
        int w = std::max(1, int(std::lround(cssW * ratio)));
        int h = std::max(1, int(std::lround(cssH * ratio)));
        m_cssW = cssW > 0 ? cssW : 1.0;
        m_cssH = cssH > 0 ? cssH : 1.0;
        m_pixelRatio = ratio;
        if (w == m_drawableW && h == m_drawableH) return;
        emscripten_set_canvas_element_size(CANVAS, w, h);
        m_drawableW = w;
        m_drawableH = h;
        if (m_callbacks.resize) m_callbacks.resize(w, h);
    }

    // CSS pixels relative to the canvas to drawable pixels, origin bottom-left, y up.
    Vector2 ToScreen(double x, double y) const {
        // With a 400x800 CSS canvas and an 800x1600 drawing buffer, the point (100, 200) becomes
        // (200, 1600 - 400) = (200, 1200).
        return {float(x * m_drawableW / m_cssW), float(m_drawableH - y * m_drawableH / m_cssH)};
    }

    void Emit(const InputEvent& ev) {
        if (m_callbacks.input) m_callbacks.input(ev);
    }

    void EmitKey(InputEventKind kind, int key) {
        InputEvent ev;
        ev.kind = kind;
        ev.key = key;
        Emit(ev);
    }

    // Open and the visibility callback both come through here, and a repeated state raises no
    // second callback.
    void SetPaused(bool paused) {
        if (paused == m_paused) return;
        m_paused = paused;
        if (m_callbacks.pause) m_callbacks.pause(paused);
    }

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto* self = static_cast<WebPlatform*>(user);
        InputEventKind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? InputEventKind::TouchDown
                              : type == EMSCRIPTEN_EVENT_TOUCHEND  ? InputEventKind::TouchUp
                              : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? InputEventKind::TouchMove
                                                                   : InputEventKind::TouchCancel;
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The list also holds fingers that are merely still down. Without this test, lifting
            // one finger would report TouchUp for the others too.
            if (!t.isChanged) continue;
            InputEvent ev;
            ev.kind = kind;
            ev.id = int(t.identifier);
            ev.position = self->ToScreen(double(t.targetX), double(t.targetY));
            self->Emit(ev);
        }
        // Handled: no scrolling, zooming or mouse events made up from the touch.
        return EM_TRUE;
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
        auto* self = static_cast<WebPlatform*>(user);
        InputEvent ev;
        ev.kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputEventKind::PointerDown
                  : type == EMSCRIPTEN_EVENT_MOUSEUP ? InputEventKind::PointerUp
                                                     : InputEventKind::PointerMove;
        // DOM buttons: 0 left, 1 middle, 2 right; the engine's: 0 left, 1 right, 2 middle.
        ev.id = e->button == 0 ? 0 : (e->button == 2 ? 1 : 2);
        // The release is registered on the window, so its target coordinates are not relative to
        // the canvas. The canvas's corner is subtracted from the client position instead: client
        // (250, 130) with the canvas at (50, 30) gives (200, 100).
        if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
            double left = 0, top = 0;
            zd_web_canvas_origin(&left, &top);
            ev.position = self->ToScreen(double(e->clientX) - left, double(e->clientY) - top);
        } else {
            ev.position = self->ToScreen(double(e->targetX), double(e->targetY));
        }
        self->Emit(ev);
        // Releases are heard for the whole window and may belong to other parts of the page, so
        // the browser's own handling is left in place for them.
        return type == EMSCRIPTEN_EVENT_MOUSEUP ? EM_FALSE : EM_TRUE;
    }

    static EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* user) {
        auto* self = static_cast<WebPlatform*>(user);
        // One notch is about 100 pixels or 3 lines; the engine counts notches, up positive.
        double unit = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
        InputEvent ev;
        ev.kind = InputEventKind::Wheel;
        // The DOM counts scrolling down as positive, hence the minus signs: a deltaY of -200 in
        // pixel mode becomes 2 notches up.
        ev.wheel = Vector2(float(-e->deltaX / unit), float(-e->deltaY / unit));
        ev.position = self->ToScreen(double(e->mouse.targetX), double(e->mouse.targetY));
        self->Emit(ev);
        return EM_TRUE;
    }

    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
        auto* self = static_cast<WebPlatform*>(user);
        const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
        const int key = ToEngineKey(*e);
        bool handled = false;
        // A held key sends one KeyDown, while the text branch below still runs for its repeats, so
        // holding a letter keeps typing it.
        if (key != 0 && !(down && e->repeat)) {
            InputEvent ev;
            ev.kind = down ? InputEventKind::KeyDown : InputEventKind::KeyUp;
            ev.key = key;
            self->Emit(ev);
            handled = true;
        }
        // Text is separate from the key event: "a" sends KeyDown and then Text, while "é" has no
        // engine key and sends only Text.
        if (down && TypesText(*e)) {
            InputEvent ev;
            ev.kind = InputEventKind::Text;
            ev.text = e->key;
            self->Emit(ev);
        }
        // Keys the game does not name (reload, devtools, zoom) stay the browser's.
        return handled ? EM_TRUE : EM_FALSE;
    }

    static EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
        // Applies the new size at once instead of waiting for the next PumpEvents, which then
        // finds nothing changed.
        static_cast<WebPlatform*>(user)->UpdateSize();
        return EM_FALSE;
    }

    static EM_BOOL OnOrientation(int, const EmscriptenOrientationChangeEvent*, void* user) {
        static_cast<WebPlatform*>(user)->UpdateSize();
        return EM_FALSE;
    }

    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        // Pausing follows the page's visibility, not its focus: switching to another tab pauses,
        // while clicking elsewhere on a visible page does not.
        static_cast<WebPlatform*>(user)->SetPaused(e->hidden != 0);
        return EM_FALSE;
    }

    static EM_BOOL OnContextLost(int, const void*, void*) {
        // The page reloads itself (see index.html); the game cannot rebuild its GPU state in place.
        return EM_FALSE;
    }

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE m_context = 0;
    bool m_fullscreen = false;
    bool m_paused = false;
    bool m_backHeld = false;
    // Back presses counted by the page but not yet sent as a KeyDown.
    int m_pendingBack = 0;
    int m_drawableW = 0, m_drawableH = 0;
    double m_cssW = 1.0, m_cssH = 1.0;
    double m_pixelRatio = 1.0;
    double m_lastDrawMs = -1.0;

public:
    static inline double s_drawIntervalMs = 0.0;
    static inline bool s_startup = true;
    static inline int64_t s_framesDrawn = 0;
};

}  // namespace

namespace web {
void SetDrawInterval(double ms) { WebPlatform::s_drawIntervalMs = ms > 0.0 ? ms : 0.0; }
int64_t FramesDrawn() { return WebPlatform::s_framesDrawn; }
void EndStartup() { WebPlatform::s_startup = false; }
}  // namespace web

std::unique_ptr<Platform> Platform::CreateDefault() { return std::make_unique<WebPlatform>(); }

}  // namespace eng
