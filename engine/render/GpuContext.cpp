/*
 * Tracks which GL context is live and collects GL names to delete later. Release and ReleaseBuffer
 * only queue a name, and FlushReleases does the deleting while a context is current. The
 * generation rises both when a context is created and when it is destroyed, so calls carrying an
 * older number are ignored. All state is static and has no locking.
 */
#include "engine/render/GpuContext.h"

#include <string_view>
#include <vector>

#include "engine/render/Gl.h"

namespace eng {
namespace {

struct PendingRelease {
    GpuObjectKind kind;
    uint32_t name;
};

std::vector<PendingRelease>& Pending() {
    static std::vector<PendingRelease> pending;
    return pending;
}

}  // namespace

void GpuContext::OnContextCreated() {
    s_current = true;
    ++s_generation;
    // Names still queued belong to an earlier context. GL reuses small numbers, so deleting them
    // now could destroy new objects.
    Pending().clear();
    GLint samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    s_maxSamples = samples;
    GLint maxTex = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    // Falls back to 2048 if the query yields nothing usable.
    s_maxTextureSize = maxTex > 0 ? maxTex : 2048;
    s_maxAnisotropy = 1.0f;
    auto text = [](GLenum name) {
        const char* t = reinterpret_cast<const char*>(glGetString(name));
        // glGetString may return null, from which a std::string must not be built.
        return t ? std::string(t) : std::string();
    };
    s_version = text(GL_VERSION);
    s_renderer = text(GL_RENDERER);
    s_extensions.clear();
    GLint extensionCount = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensionCount);
    for (GLint i = 0; i < extensionCount; ++i)
        if (const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))))
            s_extensions.emplace_back(e);
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (ext && std::string_view(ext).find("GL_EXT_texture_filter_anisotropic") != std::string_view::npos) {
        GLfloat a = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &a);
        s_maxAnisotropy = a;
    }
}

bool GpuContext::HasExtension(const std::string& name) {
    for (const std::string& e : s_extensions)
        if (e == name) return true;
    return false;
}

void GpuContext::OnContextDestroyed() {
    // Must run before s_current is cleared, because FlushReleases discards the queue without a
    // current context.
    FlushReleases();
    s_current = false;
    ++s_generation;
    // The peak is left alone, so it spans contexts.
    s_bufferBytes = 0;
    s_buffers = 0;
}

void GpuContext::ReleaseBuffer(uint32_t generation, uint32_t name, size_t bytes) {
    if (name == 0 || generation != s_generation || !s_current) return;
    // The size is widened to a signed type before negating; negating a size_t would wrap. The
    // counts drop when the buffer is queued, ahead of the actual delete.
    CountBufferBytes(generation, -int64_t(bytes));
    CountBuffer(generation, -1);
    Pending().push_back({GpuObjectKind::Buffer, name});
}

void GpuContext::CountBufferBytes(uint32_t generation, int64_t delta) {
    // Changes for a buffer of an earlier context are dropped, since the totals restarted without
    // it.
    if (generation != s_generation || !s_current) return;
    s_bufferBytes += delta;
    if (s_bufferBytes > s_bufferBytesPeak) s_bufferBytesPeak = s_bufferBytes;
}

void GpuContext::CountBuffer(uint32_t generation, int delta) {
    if (generation == s_generation && s_current) s_buffers += delta;
}

void GpuContext::Release(GpuObjectKind kind, uint32_t generation, uint32_t name) {
    if (name == 0 || generation != s_generation || !s_current) return;
    Pending().push_back({kind, name});
}

void GpuContext::FlushReleases() {
    if (!s_current) {
        Pending().clear();
        return;
    }
    for (const PendingRelease& p : Pending()) {
        // Most glDelete calls take an array, here of one name; glDeleteProgram takes the name
        // itself.
        GLuint n = p.name;
        switch (p.kind) {
            case GpuObjectKind::Buffer: glDeleteBuffers(1, &n); break;
            case GpuObjectKind::Texture: glDeleteTextures(1, &n); break;
            case GpuObjectKind::VertexArray: glDeleteVertexArrays(1, &n); break;
            case GpuObjectKind::Framebuffer: glDeleteFramebuffers(1, &n); break;
            case GpuObjectKind::Renderbuffer: glDeleteRenderbuffers(1, &n); break;
            case GpuObjectKind::Program: glDeleteProgram(n); break;
        }
    }
    Pending().clear();
}

}  // namespace eng
