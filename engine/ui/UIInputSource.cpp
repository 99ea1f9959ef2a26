/*
 * Keeps a list of pointers that calls update during a frame; readers copy the state out, then
 * EndFrame clears what lasts one frame.
 */
#include "engine/ui/UIInputSource.h"

#include <algorithm>

namespace eng {

// Adds a pointer for an unknown id, with negative ids as the mouse. The reference holds only until
// the next call that may grow or shrink the list.
UIPointer& ManualUIInput::Find(int id) {
    for (auto& p : m_pointers)
        if (p.id == id) return p;
    UIPointer p;
    p.id = id;
    p.isMouse = id < 0;
    m_pointers.push_back(p);
    return m_pointers.back();
}

void ManualUIInput::PointerDown(Vector2 position, int id) {
    UIPointer& p = Find(id);
    p.position = position;
    p.pressed = true;
    p.held = true;
}

void ManualUIInput::PointerMove(Vector2 position, int id) {
    Find(id).position = position;
}

// A press and release within one frame leave both flags set until EndFrame.
void ManualUIInput::PointerUp(int id) {
    UIPointer& p = Find(id);
    p.released = true;
    p.held = false;
}

void ManualUIInput::PointerUp(Vector2 position, int id) {
    PointerMove(position, id);
    PointerUp(id);
}

void ManualUIInput::EndFrame() {
    for (auto& p : m_pointers) p.pressed = p.released = false;
    // Touches that ended are gone; the mouse stays to hover.
    m_pointers.erase(std::remove_if(m_pointers.begin(), m_pointers.end(),
                                    [](const UIPointer& p) { return !p.isMouse && !p.held; }),
                     m_pointers.end());
    m_scroll = {};
    m_text.clear();
    m_keys.clear();
}

void ManualUIInput::GetPointers(std::vector<UIPointer>& out) const {
    out.insert(out.end(), m_pointers.begin(), m_pointers.end());
}

}  // namespace eng
