/*
 * Turns the batches of a UI mesh into indexed triangle draws through one shader program that
 * handles every vertex mode. The GL objects are created on the first draw that has something to
 * show and live until Release, after which another draw creates them again. Each draw sets the
 * overlay state, brings the glyph atlas texture up to date on unit 1, refills the vertex and index
 * buffers if the mesh or the context generation changed, then binds one texture on unit 0 per
 * batch. Clipping and rounded shapes travel in the vertices, so neither needs a state change
 * between batches.
 */
#include "engine/ui/UIGLRenderer.h"

#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GpuContext.h"
#include "engine/render/Texture.h"
#include "engine/ui/GlyphAtlas.h"

namespace eng {

namespace {

// Positions are pixels from the bottom-left corner: in a target 800 wide, x = 600 gives 600 / 800
// * 2 - 1 = 0.5 in clip space. The flat outputs are not interpolated but come from a single vertex
// of each triangle, so all its corners must carry the same mode, clip and shape.
const char* VERTEX_SHADER = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_mode;
layout(location = 4) in vec4 a_clip;
layout(location = 5) in vec4 a_shape;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
flat out int v_mode;
flat out vec4 v_clip;
flat out vec4 v_shape;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_mode = int(a_mode + 0.5);
    v_clip = a_clip;
    v_shape = a_shape;
    gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The clip rectangle is compared with gl_FragCoord, so it is in framebuffer pixels, as min x, min
// y, max x, max y. A mode other than 1, 2 or 3 draws the plain vertex colour. For mode 3 with half
// extents 50 x 20 and radius 8, the offset (50, 0) gives q = (8, -12) and d = 8 - 8 = 0: exactly
// on the edge, where alpha is halved.
const char* FRAGMENT_SHADER = R"(#version 300 es
precision highp float;
uniform sampler2D u_texture;
uniform sampler2D u_atlas;
in vec2 v_uv;
in vec4 v_color;
flat in int v_mode;
flat in vec4 v_clip;
flat in vec4 v_shape;
out vec4 o_color;
void main() {
    vec2 p = gl_FragCoord.xy;
    if (p.x < v_clip.x || p.y < v_clip.y || p.x > v_clip.z || p.y > v_clip.w) discard;
    vec4 c = v_color;
    if (v_mode == 1) c *= texture(u_texture, v_uv);
    else if (v_mode == 2) c.a *= texture(u_atlas, v_uv).r;
    else if (v_mode == 3) {
        // Signed distance to a rounded box (half extents v_shape.xy, radius v_shape.z), v_uv being
        // the offset from its centre; the edge ramps over +-v_shape.w pixels.
        vec2 q = abs(v_uv) - v_shape.xy + v_shape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_shape.z;
        float w = max(v_shape.w, 0.5);
        c.a *= 1.0 - smoothstep(-w, w, d);
    }
    o_color = c;
}
)";

// Returns the shader even when compilation fails; the failure is only logged, and linking the
// program then fails and logs too.
GLuint Compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("UI shader: ") + log);
    }
    return s;
}

}  // namespace

struct UIGLRenderer::GL {
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
    uint32_t uploadedGeneration = 0;  ///< context the buffers hold the last mesh in (0: none)
    GLint screenLoc = -1;
    // The glyph atlas as a one-byte texture of the renderer's; re-made when the atlas grows.
    std::unique_ptr<Texture> atlas;
    uint32_t atlasVersion = 0;

    void Init() {
        program = glCreateProgram();
        GLuint vs = Compile(GL_VERTEX_SHADER, VERTEX_SHADER),
               fs = Compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        // Shaders attached to a program are only marked here; GL frees them when the program goes.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) Log::Error("UI shader program does not link");
        // glUniform1i writes to the program in use, so this must precede the sampler setup. The
        // units set here must match those in BindTexture (0) and UploadAtlas (1).
        glUseProgram(program);
        screenLoc = glGetUniformLocation(program, "u_screen");
        glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
        glUniform1i(glGetUniformLocation(program, "u_atlas"), 1);

        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // The index buffer binding is recorded in the bound vertex array, so Draw gets it back by
        // binding the array alone.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        const GLsizei stride = sizeof(UIVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UIVertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UIVertex, u)));
        glEnableVertexAttribArray(2);
        // Normalised: a colour byte of 255 reaches the shader as 1.0. The mode below is not, so a
        // byte of 2 arrives as 2.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(UIVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UIVertex, mode)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UIVertex, clipMinX)));
        glEnableVertexAttribArray(5);
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(UIVertex, shape)));
        glBindVertexArray(0);
    }

    void UploadAtlas() {
        GlyphAtlas& a = GlyphAtlas::Shared();
        // A new or resized atlas needs fresh storage and all its pixels; otherwise a changed
        // version uploads just the dirty rows.
        if (!atlas || atlas->Width() != a.Width() || atlas->Height() != a.Height()) {
            atlas = std::make_unique<Texture>(a.Width(), a.Height(), TextureFormat::R8, false);
            atlas->SetName("GlyphAtlas");
            atlas->SetFilter(FilterMode::Bilinear);
            atlas->SetWrap(TextureWrapMode::Clamp);
            atlas->SetPixels(a.Pixels());
        } else if (atlasVersion != a.Version() && a.DirtyMinRow() < a.DirtyMaxRow()) {
            // The maximum row is exclusive. With one byte per texel, rows 32 to 48 of a 512 wide
            // atlas are 16 rows starting at byte 32 * 512 = 16384.
            atlas->SetRegion(0, a.DirtyMinRow(), a.Width(), a.DirtyMaxRow() - a.DirtyMinRow(),
                             a.Pixels() + static_cast<size_t>(a.DirtyMinRow()) * a.Width());
        } else if (atlasVersion != a.Version() && a.SizeChanged()) {
            atlas->SetPixels(a.Pixels());
        }
        a.MarkUploaded();
        atlasVersion = a.Version();
        glActiveTexture(GL_TEXTURE1);
        GLuint name = atlas->NativeHandle();
        glBindTexture(GL_TEXTURE_2D, name);
    }

    void BindTexture(const Texture* t) {
        // NativeHandle binds (and uploads) on the active unit: select the sprite unit first.
        glActiveTexture(GL_TEXTURE0);
        // White stands in for a missing texture, since multiplying by it leaves the vertex colour
        // unchanged.
        GLuint name = (t ? t : Texture::White())->NativeHandle();
        glBindTexture(GL_TEXTURE_2D, name);
    }

    void Release() {
        atlas.reset();
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(program);
    }
};

// Defined here, where GL is a complete type, because unique_ptr needs that to delete it.
UIGLRenderer::UIGLRenderer() = default;
UIGLRenderer::~UIGLRenderer() = default;

void UIGLRenderer::Release() {
    if (m_gl) m_gl->Release();
    m_gl.reset();
}

void UIGLRenderer::Draw(const UIMeshBuilder& mesh, int widthPx, int heightPx, bool meshChanged) {
    m_lastDrawCalls = 0;
    if (mesh.Batches().empty() || widthPx <= 0 || heightPx <= 0) return;
    if (!m_gl) {
        m_gl = std::make_unique<GL>();
        m_gl->Init();
    }
    GL& gl = *m_gl;

    // No state is read back (a glGet waits for the GPU in browsers): the UI sets all it needs and
    // leaves the overlay state every pass may assume (see below); the 3D passes set their own.
    glViewport(0, 0, widthPx, heightPx);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that an opaque target stays opaque: 0.5 drawn over 1
    // gives 0.5 + 1 * 0.5 = 1, not 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // With no depth test, batch order alone decides what lies on top.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);

    glUseProgram(gl.program);
    glUniform2f(gl.screenLoc, static_cast<float>(widthPx), static_cast<float>(heightPx));
    gl.UploadAtlas();
    glBindVertexArray(gl.vao);
    // Unlike the index buffer, this binding is not part of the vertex array, and glBufferData
    // below needs it.
    glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
    // A mesh that did not change since the last draw is still in the buffers.
    if (meshChanged || gl.uploadedGeneration != GpuContext::Generation()) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(UIVertex)),
                     mesh.Vertices().data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)),
                     mesh.Indices().data(), GL_STATIC_DRAW);
        gl.uploadedGeneration = GpuContext::Generation();
        ++s_uploads;
    }
    for (const UIDrawBatch& b : mesh.Batches()) {
        if (b.indexCount == 0) continue;
        gl.BindTexture(b.texture);
        // The last argument is a byte offset into the index buffer: firstIndex 6 becomes 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
        ++m_lastDrawCalls;
        GpuContext::CountDrawCall();
    }

    // The state an overlay leaves: no program or vertex array bound, blending off, depth test and
    // depth writes on, culling and scissor off, the viewport over the whole target, texture unit 0.
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE0);

}

}  // namespace eng
