#pragma once
// Draws UI batches with OpenGL ES 3. Needs a current GL context for every call; headless runs never
// create one. Owns its shader and buffers and the glyph atlas texture; sprite textures upload
// themselves when first bound.
#include <cstdint>
#include <memory>

#include "engine/ui/UIMeshBuilder.h"

namespace eng {

class UIGLRenderer {
public:
    UIGLRenderer();
    ~UIGLRenderer();
    UIGLRenderer(const UIGLRenderer&) = delete;
    UIGLRenderer& operator=(const UIGLRenderer&) = delete;

    /// Draws the mesh into the current framebuffer of widthPx x heightPx, over what is there.
    /// Draws `mesh`; without `meshChanged` the buffers of the last upload are drawn again.
    void Draw(const UIMeshBuilder& mesh, int widthPx, int heightPx, bool meshChanged = true);
    /// Deletes the GL objects; the context must be current (the destructor cannot know).
    void Release();
    /// Draw calls issued by the last Draw.
    int LastDrawCalls() const { return m_lastDrawCalls; }
    /// Uploads of the UI's vertex and index buffers since the process started (none at rest).
    static int64_t Uploads() { return s_uploads; }

private:
    struct GL;
    std::unique_ptr<GL> m_gl;
    int m_lastDrawCalls = 0;
    static inline int64_t s_uploads = 0;
};

}  // namespace eng
