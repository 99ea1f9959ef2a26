#pragma once
// What the UI event system reads each frame: pointers (mouse and touches alike), the wheel, typed
// text and editing keys. The engine's input feeds it; tests feed a ManualUIInput.
#include <string>
#include <vector>

#include "engine/base/Vector2.h"

namespace eng {

struct UIPointer {
    int id = -1;            ///< -1 the mouse's left button, 0 and up touches
    Vector2 position;       ///< screen pixels, origin bottom-left
    bool pressed = false;   ///< went down this frame
    bool released = false;  ///< went up this frame
    bool held = false;      ///< is down (also in the frame it went down)
    bool isMouse = true;    ///< a mouse pointer hovers while not held
};

enum class UIKey { Backspace, Delete, Enter, Escape, Left, Right, Home, End, Tab };

class UIInputSource {
public:
    virtual ~UIInputSource() = default;
    /// The pointers of this frame, each once.
    virtual void GetPointers(std::vector<UIPointer>& out) const = 0;
    virtual Vector2 ScrollDelta() const { return {}; }
    /// UTF-8 text typed this frame.
    virtual std::string TextInput() const { return {}; }
    virtual void GetKeysDown(std::vector<UIKey>& out) const { (void)out; }
    /// Whether a text-editing control wants the on-screen keyboard / text input events.
    virtual void SetTextInputActive(bool on) { (void)on; }
};

/// A UIInputSource driven by calls, for tests and for injecting input.
class ManualUIInput : public UIInputSource {
public:
    void PointerDown(Vector2 position, int id = -1);
    void PointerMove(Vector2 position, int id = -1);
    void PointerUp(int id = -1);
    void PointerUp(Vector2 position, int id = -1);
    void Scroll(Vector2 delta) { m_scroll += delta; }
    void Type(const std::string& utf8) { m_text += utf8; }
    void PressKey(UIKey key) { m_keys.push_back(key); }
    /// Clears this frame's presses, releases, wheel, text and keys (call after the UI processed them).
    void EndFrame();
    bool TextInputActive() const { return m_textInputActive; }

    void GetPointers(std::vector<UIPointer>& out) const override;
    Vector2 ScrollDelta() const override { return m_scroll; }
    std::string TextInput() const override { return m_text; }
    void GetKeysDown(std::vector<UIKey>& out) const override {
        out.insert(out.end(), m_keys.begin(), m_keys.end());
    }
    void SetTextInputActive(bool on) override { m_textInputActive = on; }

private:
    UIPointer& Find(int id);
    std::vector<UIPointer> m_pointers;
    Vector2 m_scroll;
    std::string m_text;
    std::vector<UIKey> m_keys;
    bool m_textInputActive = false;
};

}  // namespace eng
