#include "engine/ui/UIGLRenderer.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/UITexture.h"

namespace eng {

namespace {

const char* VERTEX_SHADER = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_mode;
layout(location = 4) in vec4 a_clip;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
flat out int v_mode;
flat out vec4 v_clip;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_mode = int(a_mode + 0.5);
    v_clip = a_clip;
    gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* FRAGMENT_SHADER = R"(#version 300 es
precision highp float;
uniform sampler2D u_texture;
uniform sampler2D u_atlas;
in vec2 v_uv;
in vec4 v_color;
flat in int v_mode;
flat in vec4 v_clip;
out vec4 o_color;
void main() {
    vec2 p = gl_FragCoord.xy;
    if (p.x < v_clip.x || p.y < v_clip.y || p.x > v_clip.z || p.y > v_clip.w) discard;
    vec4 c = v_color;
    if (v_mode == 1) c *= texture(u_texture, v_uv);
    else if (v_mode == 2) c.a *= texture(u_atlas, v_uv).r;
    o_color = c;
}
)";

GLuint Compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "error: UI shader: %s\n", log);
    }
    return s;
}

}  // namespace

struct UIGLRenderer::GL {
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
    GLint screenLoc = -1;
    GLuint atlas = 0;
    int atlasWidth = 0, atlasHeight = 0;
    uint32_t atlasVersion = 0;
    GLuint white = 0;
    struct Tex {
        GLuint name = 0;
        uint32_t version = 0;
    };
    std::unordered_map<const UITexture*, Tex> textures;

    void Init() {
        program = glCreateProgram();
        GLuint vs = Compile(GL_VERTEX_SHADER, VERTEX_SHADER), fs = Compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        glUseProgram(program);
        screenLoc = glGetUniformLocation(program, "u_screen");
        glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
        glUniform1i(glGetUniformLocation(program, "u_atlas"), 1);

        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        const GLsizei stride = sizeof(UIVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UIVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, mode)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UIVertex, clipMinX)));
        glBindVertexArray(0);

        const uint8_t px[4] = {255, 255, 255, 255};
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenTextures(1, &atlas);
    }

    void UploadAtlas() {
        GlyphAtlas& a = GlyphAtlas::Shared();
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, atlas);
        if (atlasVersion == a.Version()) return;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (a.SizeChanged() || atlasWidth != a.Width() || atlasHeight != a.Height()) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a.Width(), a.Height(), 0, GL_RED, GL_UNSIGNED_BYTE, a.Pixels());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            atlasWidth = a.Width();
            atlasHeight = a.Height();
        } else if (a.DirtyMinRow() < a.DirtyMaxRow()) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, a.DirtyMinRow(), a.Width(), a.DirtyMaxRow() - a.DirtyMinRow(), GL_RED,
                            GL_UNSIGNED_BYTE, a.Pixels() + static_cast<size_t>(a.DirtyMinRow()) * a.Width());
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        a.MarkUploaded();
        atlasVersion = a.Version();
    }

    void BindTexture(const UITexture* t) {
        glActiveTexture(GL_TEXTURE0);
        if (!t) {
            glBindTexture(GL_TEXTURE_2D, white);
            return;
        }
        Tex& tex = textures[t];
        if (!tex.name) glGenTextures(1, &tex.name);
        glBindTexture(GL_TEXTURE_2D, tex.name);
        if (tex.version != t->Version()) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->Width(), t->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t->Pixels().data());
            GLint filter = t->Bilinear() ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            tex.version = t->Version();
        }
    }

    void Release() {
        for (auto& [t, tex] : textures) glDeleteTextures(1, &tex.name);
        textures.clear();
        glDeleteTextures(1, &atlas);
        glDeleteTextures(1, &white);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
        glDeleteProgram(program);
    }
};

UIGLRenderer::UIGLRenderer() = default;
UIGLRenderer::~UIGLRenderer() = default;

void UIGLRenderer::Release() {
    if (m_gl) m_gl->Release();
    m_gl.reset();
}

void UIGLRenderer::Draw(const UIMeshBuilder& mesh, int widthPx, int heightPx) {
    m_lastDrawCalls = 0;
    if (mesh.Batches().empty() || widthPx <= 0 || heightPx <= 0) return;
    if (!m_gl) {
        m_gl = std::make_unique<GL>();
        m_gl->Init();
    }
    GL& gl = *m_gl;

    GLint prevProgram = 0, prevVao = 0, prevViewport[4];
    glGetIntegerv(GL_CURRENT_PROGRAM, &prevProgram);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &prevVao);
    glGetIntegerv(GL_VIEWPORT, prevViewport);
    GLboolean blend = glIsEnabled(GL_BLEND), depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
              scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);

    glViewport(0, 0, widthPx, heightPx);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);

    glUseProgram(gl.program);
    glUniform2f(gl.screenLoc, static_cast<float>(widthPx), static_cast<float>(heightPx));
    gl.UploadAtlas();
    glBindVertexArray(gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(UIVertex)),
                 mesh.Vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)),
                 mesh.Indices().data(), GL_STREAM_DRAW);
    for (const UIDrawBatch& b : mesh.Batches()) {
        if (b.indexCount == 0) continue;
        gl.BindTexture(b.texture);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
        ++m_lastDrawCalls;
    }

    glBindVertexArray(static_cast<GLuint>(prevVao));
    glUseProgram(static_cast<GLuint>(prevProgram));
    glViewport(prevViewport[0], prevViewport[1], prevViewport[2], prevViewport[3]);
    if (!blend) glDisable(GL_BLEND);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glDepthMask(depthMask);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace eng
