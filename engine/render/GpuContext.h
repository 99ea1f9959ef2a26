#pragma once
// Book-keeping of the live GL context: a generation number that invalidates GPU names when a context
// goes away, deferred deletes from destructors, draw-call counting and a few capabilities.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

enum class GpuObjectKind : uint8_t { Buffer, Texture, VertexArray, Framebuffer, Renderbuffer, Program };

class GpuContext {
public:
    /// True while a context is current (never in headless runs).
    static bool IsCurrent() { return s_current; }
    /// Changes with every new context; GPU names made under another generation are gone.
    static uint32_t Generation() { return s_generation; }

    /// Called by the render system right after the platform made a context current.
    static void OnContextCreated();
    /// Called before the context is destroyed; pending deletes are dropped with it.
    static void OnContextDestroyed();

    /// Queues a GL name made under `generation` for deletion at the next Flush (safe from destructors).
    static void Release(GpuObjectKind kind, uint32_t generation, uint32_t name);
    static void FlushReleases();
    /// A buffer of `bytes` made under `generation` is released: queued like Release, and taken off
    /// the byte count.
    static void ReleaseBuffer(uint32_t generation, uint32_t name, size_t bytes);

    /// Bytes held in GL buffers of the current context (vertex, index and instance stores), the
    /// most ever held, and how many buffers hold them. Whoever sizes a buffer reports the change.
    static void CountBufferBytes(uint32_t generation, int64_t delta);
    static void CountBuffer(uint32_t generation, int delta);
    static int64_t BufferBytes() { return s_bufferBytes; }
    static int64_t BufferBytesPeak() { return s_bufferBytesPeak; }
    static int64_t Buffers() { return s_buffers; }

    static void CountDrawCall() { ++s_drawCalls; }
    static int DrawCalls() { return s_drawCalls; }
    static void ResetDrawCalls() { s_drawCalls = 0; }

    static int MaxSamples() { return s_maxSamples; }
    static float MaxAnisotropy() { return s_maxAnisotropy; }
    static int MaxTextureSize() { return s_maxTextureSize; }
    /// What the driver says of itself, read when the context was made (empty before).
    static const std::string& VersionString() { return s_version; }
    static const std::string& RendererString() { return s_renderer; }
    static const std::vector<std::string>& Extensions() { return s_extensions; }
    static bool HasExtension(const std::string& name);

private:
    static inline bool s_current = false;
    static inline uint32_t s_generation = 0;
    static inline int s_drawCalls = 0;
    static inline int64_t s_bufferBytes = 0;
    static inline int64_t s_bufferBytesPeak = 0;
    static inline int64_t s_buffers = 0;
    static inline int s_maxSamples = 0;
    static inline float s_maxAnisotropy = 1.0f;
    static inline int s_maxTextureSize = 2048;
    static inline std::string s_version, s_renderer;
    static inline std::vector<std::string> s_extensions;
};

}  // namespace eng
