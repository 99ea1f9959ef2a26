/*
 * Draws frames with OpenGL from the lists a caller hands in for each camera: shadow cascades go
 * into one depth atlas, then opaque meshes, silhouettes, sky and transparent items go to the
 * window or to a multisampled target. Init starts the shader programs and FinishPrograms checks
 * them; after that a frame is BeginFrame, DrawCamera once per camera, then EndFrame, which
 * resolves the multisampled picture. Meshes are uploaded when first drawn, resting groups keep
 * instance buffers of their own, and the other mesh instances share one stream buffer. That shared
 * buffer holds a single list, so a batch list must be built, uploaded and drawn before the next
 * one is built. GL names belong to one context generation; when the generation no longer matches,
 * Initialized() is false and drawing is skipped.
 */
#include "engine/render/RenderPipeline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/render/Batcher.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Frustum.h"
#include "engine/render/Gl.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GpuContext.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderChunks.h"
#include "engine/render/SeeThroughShaders.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {

// One interleaved vertex as the GPU reads it: 12 + 12 + 8 + 4 = 36 bytes, in attribute slots 0 to
// 3. EnsureMesh takes the offsets from this struct, so a new field also needs an attribute there
// and an input in the shaders.
struct GpuVertex {
    float p[3];
    float n[3];
    float uv[2];
    uint8_t c[4];
};

// Program arrays of this size are indexed with int(MaterialShader), so the enum's order must match
// DEFINES in Init and NAMES in FinishPrograms, and a new shader kind has to raise this number.
constexpr int SHADER_COUNT = 5;
constexpr float SOFT_FILTER_TEXELS = 1.6f;  // spacing of the 4 x 4 soft-shadow taps

// Approximates sRGB decoding with a power of 2.2, so 0.5 becomes about 0.218. Negative channels
// are clamped first, because pow of a negative base with a fractional exponent gives NaN. Alpha is
// dropped.
Vector3 ToLinear(Color c) {
    return {std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f), std::pow(std::max(c.b, 0.0f), 2.2f)};
}

// Light-space basis: +z along the light's travel.
Matrix4x4 LightRotation(Vector3 dir) {
    // The up vector must not run along the light, or the basis collapses. Within about 8 degrees
    // of vertical (|y| above 0.99) the z axis takes over from y.
    Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    // The eye sits at the origin, so light space is the world merely rotated. The texel grid that
    // ComputeCascades snaps to therefore stays put while the camera moves.
    return Matrix4x4::LookAt(Vector3(), dir, up);
}

// Cascade ends as fractions of the shadow distance, leaning towards the camera where detail matters.
const float* CascadeFractions(int n) {
    // The last entry must be 1 so that the cascades reach the full shadow distance. Over a range
    // of 100 units, four cascades end at 6.7, 20, 46.7 and 100. The arrays are static because the
    // caller keeps the pointer.
    static const float ONE[] = {1.0f};
    static const float TWO[] = {0.25f, 1.0f};
    static const float FOUR[] = {0.067f, 0.2f, 0.467f, 1.0f};
    return n == 1 ? ONE : (n == 2 ? TWO : FOUR);
}

// Splits the map into square tiles. With mapSize 2048, one cascade fills 2048 x 2048, two stand
// side by side in 2048 x 1024, and four make a 2 x 2 grid of 1024 tiles. ComputeCascades and
// DrawCamera both call this and must pass the same count and size, or the viewports will not match
// the uv rectangles.
void AtlasLayout(int cascades, int mapSize, int& atlasW, int& atlasH, int& tile) {
    if (cascades <= 1) {
        atlasW = atlasH = tile = mapSize;
    } else if (cascades == 2) {
        tile = mapSize / 2;
        atlasW = mapSize;
        atlasH = tile;
    } else {
        tile = mapSize / 2;
        atlasW = atlasH = mapSize;
    }
}

// Derives both matrices of a cascade from one light-space box: viewProj renders the casters and
// sampling looks the depths up. They have to be rebuilt together whenever the box changes, and
// atlasRect must be filled in beforehand.
void BuildCascadeMatrices(ShadowCascade& c, const Matrix4x4& lightRot, Vector3 lsMin, Vector3 lsMax) {
    Matrix4x4 proj = Matrix4x4::Ortho(lsMin.x, lsMax.x, lsMin.y, lsMax.y, lsMin.z, lsMax.z);
    c.viewProj = proj * lightRot;
    // Clip space to the tile's uv rectangle and depth to 0..1.
    Matrix4x4 toTile;
    // Half the tile's size is both the scale and the offset from its lower edge. For a tile from u
    // 0.5 to 1, sx is 0.25 and the offset 0.75, so clip x of -1 lands on 0.5 and +1 on 1.
    float sx = (c.atlasRect.z - c.atlasRect.x) * 0.5f, sy = (c.atlasRect.w - c.atlasRect.y) * 0.5f;
    toTile(0, 0) = sx;
    toTile(0, 3) = c.atlasRect.x + sx;
    toTile(1, 1) = sy;
    toTile(1, 3) = c.atlasRect.y + sy;
    toTile(2, 2) = 0.5f;
    toTile(2, 3) = 0.5f;
    c.sampling = toTile * c.viewProj;
}

}  // namespace

// Everything the pipeline keeps for one GL context, with scratch lists held between frames to
// reuse their memory. Init replaces the whole object, so nothing in it has to outlive its context.
struct RenderPipeline::Impl {
    GlProgram programs[SHADER_COUNT];
    GlProgram particlePrograms[SHADER_COUNT];
    // The lit kinds again with a material's surface pattern (built for Lit and Transparent only).
    GlProgram patternPrograms[SHADER_COUNT];
    // The cameraSerial this variant last received its frame uniforms for. Zero means never,
    // because DrawCamera raises cameraSerial before using it.
    uint32_t patternSerial[SHADER_COUNT] = {};
    std::unique_ptr<Mesh> particleQuad;
    GLuint particleVbo = 0;
    // In bytes, as is instanceCapacity; a ChunkGroup's gpuCapacity counts instances instead.
    size_t particleCapacity = 0;
    uint32_t particleSerial[SHADER_COUNT] = {};
    GlProgram shadowProgram, skyProgram;
    // Keeping a character in sight: the lit program with the see-through opening (built only when
    // the mesh shader has the shape it expects) and the flat occluded silhouette.
    GlProgram seeThroughPrograms[2], silhouetteProgram;  // plain, patterned
    // Set once both see-through variants have built. Until then bindMaterial draws such walls with
    // the usual lit program.
    bool hasSeeThrough = false;
    bool seeThroughPending = false;  // started, not yet checked
    uint32_t seeThroughSerial[2] = {};
    std::vector<DrawItem> silhouetteScratch;
    // The context generation the GL names below belong to. Zero means unusable: that is the state
    // before Init and after a program failed to build.
    uint32_t generation = 0;
    bool programsPending = false;  ///< started by Init, not yet asked whether they built
    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;
    // Bound for the sky triangle, which reads no vertex attributes. Core desktop GL refuses to
    // draw without a vertex array, and a mesh's own array would bring its attributes along.
    GLuint emptyVao = 0;
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    int msW = 0, msH = 0, msSamples = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowW = 0, shadowH = 0;
    int width = 0, height = 0;
    // Whether the current frame goes to the multisampled target; SceneFramebuffer and EndFrame
    // both follow it.
    bool msaa = false;
    Batcher batcher;
    std::vector<DrawItem> cascadeCasters;
    std::vector<GpuVertex> uploadScratch;
    std::vector<uint32_t> indexScratch;
    // Per-camera uniforms are set on a program the first time it is used for that camera.
    uint32_t cameraSerial = 0;
    uint32_t programSerial[SHADER_COUNT] = {};
    int uploadedGroups = 0;
    // A sortable copy of the camera's resting groups, since the frame itself is const. The groups
    // are not owned here.
    std::vector<ChunkGroup*> restingOrder;
    std::vector<ChunkGroup*> cascadeGroups;

    // Names are handed over with the generation they were made in, because the same number may
    // stand for another object in a newer context. Buffers also pass their capacity in bytes, the
    // amount the upload code has reported to CountBufferBytes.
    ~Impl() {
        uint32_t g = generation;
        GpuContext::ReleaseBuffer(g, instanceVbo, instanceCapacity);
        GpuContext::ReleaseBuffer(g, particleVbo, particleCapacity);
        GpuContext::Release(GpuObjectKind::VertexArray, g, emptyVao);
        GpuContext::Release(GpuObjectKind::Framebuffer, g, msFbo);
        GpuContext::Release(GpuObjectKind::Renderbuffer, g, msColor);
        GpuContext::Release(GpuObjectKind::Renderbuffer, g, msDepth);
        GpuContext::Release(GpuObjectKind::Framebuffer, g, shadowFbo);
        GpuContext::Release(GpuObjectKind::Texture, g, shadowTex);
    }

    // Turns false by itself when the context is replaced, as GpuContext then reports another
    // generation.
    bool Valid() const { return generation != 0 && generation == GpuContext::Generation(); }

    // Chooses between the window and a multisampled target, and gives the target new storage when
    // size or sample count differs from last time. With one sample or fewer the old target is left
    // as it is, ready for when multisampling comes back.
    void EnsureSceneTarget(int w, int h, int samples) {
        msaa = samples > 1;
        if (!msaa) return;
        if (msFbo && msW == w && msH == h && msSamples == samples) return;
        if (!msFbo) glGenFramebuffers(1, &msFbo);
        if (!msColor) glGenRenderbuffers(1, &msColor);
        if (!msDepth) glGenRenderbuffers(1, &msDepth);
        // The resolve blit needs the window's own colour format, which has no alpha on some
        // surfaces (a browser canvas made opaque).
        GLint alphaBits = 8;
        // The alpha query answers for the bound framebuffer, so the window has to be bound first.
        // alphaBits starts at 8, which selects RGBA8 if the query leaves it untouched.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
        glBindRenderbuffer(GL_RENDERBUFFER, msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, alphaBits > 0 ? GL_RGBA8 : GL_RGB8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) msaa = false;
        msW = w;
        msH = h;
        msSamples = samples;
    }

    // Gives the depth texture new storage when the atlas size changes, keeping the texture's name.
    // The shadow framebuffer ends up bound when something was rebuilt but not on the early return,
    // so callers must bind what they need themselves.
    void EnsureShadowAtlas(int w, int h) {
        if (shadowTex && shadowW == w && shadowH == h) return;
        if (!shadowTex) glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes a lookup return the result of a depth comparison instead of the depth. Linear
        // filtering then blends neighbouring results, which softens the edge within a texel.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        // The framebuffer has depth and no colour, so drawing and reading colour are switched off;
        // some GL versions call it incomplete otherwise.
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        shadowW = w;
        shadowH = h;
    }

    GLuint SceneFramebuffer() const { return msaa ? msFbo : 0; }

    // Uploads a mesh when it is new to this context or changed since; false when it has nothing to draw.
    bool EnsureMesh(const Mesh* mesh) {
        Mesh::GpuState& g = mesh->Gpu();
        // After a context change the old names mean nothing, so they are forgotten, not deleted.
        // The byte counts return to zero with them, which keeps the difference reported further
        // down right.
        if (g.generation != GpuContext::Generation()) g = Mesh::GpuState{};
        // Up to date (a mesh that keeps no CPU copy has none left by now).
        if (g.vao && g.version == mesh->Version()) return true;
        const MeshData& d = mesh->Data();
        // Checked before any GL object is made, so an empty mesh costs nothing on the GPU.
        if (d.positions.empty() || d.submeshes.empty()) return false;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            g.generation = GpuContext::Generation();
            GpuContext::CountBuffer(g.generation, 2);
        }
        const size_t n = d.positions.size();
        std::vector<Vector3> computedNormals;
        const std::vector<Vector3>* normals = &d.normals;
        // A normal list that is missing or of the wrong length is replaced as a whole by smooth
        // normals, so the loop below can index it for each vertex.
        if (d.normals.size() != n) {
            computedNormals = Mesh::SmoothNormals(d);
            normals = &computedNormals;
        }
        uploadScratch.resize(n);
        for (size_t i = 0; i < n; ++i) {
            GpuVertex& v = uploadScratch[i];
            v.p[0] = d.positions[i].x;
            v.p[1] = d.positions[i].y;
            v.p[2] = d.positions[i].z;
            const Vector3& nn = (*normals)[i];
            v.n[0] = nn.x;
            v.n[1] = nn.y;
            v.n[2] = nn.z;
            // Uvs and colours may be shorter than the positions: the vertices left over get uv (0,
            // 0) and white.
            Vector2 uv = i < d.uvs.size() ? d.uvs[i] : Vector2();
            v.uv[0] = uv.x;
            v.uv[1] = uv.y;
            Color32 c = i < d.colors.size() ? d.colors[i] : Color32(255, 255, 255, 255);
            v.c[0] = c.r;
            v.c[1] = c.g;
            v.c[2] = c.b;
            v.c[3] = c.a;
        }
        indexScratch.clear();
        g.submeshFirst.clear();
        g.submeshCount.clear();
        for (const auto& tris : d.submeshes) {
            // Submeshes share one index buffer. Two submeshes of 6 and 9 indices get first 0 and
            // 6, and counts 6 and 9; DrawBatch turns first into a byte offset.
            g.submeshFirst.push_back(static_cast<uint32_t>(indexScratch.size()));
            // An incomplete last triangle is cut off: 8 indices give 6.
            size_t count = tris.size() - tris.size() % 3;
            // An index past the last vertex is sent to vertex 0, so the GPU does not read outside
            // the vertex buffer. The triangle may look wrong but the counts stay intact.
            for (size_t i = 0; i < count; ++i) indexScratch.push_back(tris[i] < n ? tris[i] : 0);
            g.submeshCount.push_back(static_cast<uint32_t>(count));
        }
        const GLenum usage = mesh->Dynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW;
        // Must be bound before the index buffer and the attribute pointers, because the vertex
        // array is what records them. Bound later, these calls would alter whichever array was
        // current.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(n * sizeof(GpuVertex)), uploadScratch.data(), usage);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexScratch.size() * 4), indexScratch.data(), usage);
        const size_t vertexBytes = n * sizeof(GpuVertex), indexBytes = indexScratch.size() * 4;
        // Reports the change and not the total: a mesh going from 1000 to 600 bytes counts as
        // -400.
        GpuContext::CountBufferBytes(g.generation, int64_t(vertexBytes + indexBytes) - int64_t(g.vertexBytes + g.indexBytes));
        g.vertexBytes = vertexBytes;
        g.indexBytes = indexBytes;
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, p));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, n));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, uv));
        glEnableVertexAttribArray(3);
        // GL_TRUE scales the bytes from 0..255 to 0..1 for the shader.
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, c));
        // Recording the version is what makes the next call return early. That matters after
        // OnUploaded, where a mesh may let go of its CPU copy: another upload attempt would find
        // no positions.
        g.version = mesh->Version();
        mesh->OnUploaded();
        return true;
    }

    // Replaces the contents of the shared instance buffer, so batches from an earlier list can no
    // longer be drawn after this. An empty list is accepted and writes nothing.
    void UploadInstances(const std::vector<InstanceData>& inst) {
        if (!instanceVbo) {
            glGenBuffers(1, &instanceVbo);
            GpuContext::CountBuffer(GpuContext::Generation(), 1);
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        size_t bytes = inst.size() * sizeof(InstanceData);
        if (bytes > instanceCapacity) {
            const size_t before = instanceCapacity;
            // At least doubles, so a slowly growing list does not need a larger store each frame.
            // From 1000 bytes, a need of 1200 gives 2000 and a need of 5000 gives 5000.
            instanceCapacity = std::max(bytes, instanceCapacity * 2);
            GpuContext::CountBufferBytes(GpuContext::Generation(), int64_t(instanceCapacity - before));
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_STREAM_DRAW);
        } else {
            // Orphan the old store so the driver need not wait for draws still reading it.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_STREAM_DRAW);
        }
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), inst.data());
    }

    // Uploads the particles of a whole camera at once; a ParticleBatch then picks its range by
    // first and count. They need a buffer apart from the mesh instances because the transparent
    // pass switches between the two while drawing.
    void UploadParticles(const std::vector<ParticleInstance>& particles) {
        if (!particleVbo) {
            glGenBuffers(1, &particleVbo);
            GpuContext::CountBuffer(GpuContext::Generation(), 1);
        }
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        const size_t bytes = particles.size() * sizeof(ParticleInstance);
        if (bytes > particleCapacity) {
            const size_t before = particleCapacity;
            particleCapacity = std::max(bytes, particleCapacity * 2);
            GpuContext::CountBufferBytes(GpuContext::Generation(), int64_t(particleCapacity - before));
        }
        // Always allocates a new store, grown or not, so the driver can keep the old one for draws
        // still reading it.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleCapacity), nullptr, GL_STREAM_DRAW);
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), particles.data());
    }

    // Draws one range of the uploaded particles with whatever program is bound, so bindMaterial
    // has to run first.
    void DrawParticles(const ParticleBatch& pb) {
        if (!EnsureMesh(particleQuad.get())) return;
        const Mesh::GpuState& g = particleQuad->Gpu();
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        // The range's start goes into the attribute pointers as a byte offset, since the draw call
        // takes no first instance. For first = 10 it is ten times the stride.
        const size_t base = size_t(pb.first) * sizeof(ParticleInstance);
        const GLsizei stride = sizeof(ParticleInstance);
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(ParticleInstance, center)));
        // A divisor of 1 advances the attribute once per particle, not once per corner.
        glVertexAttribDivisor(4, 1);
        glEnableVertexAttribArray(5);
        glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, stride, (void*)(base + offsetof(ParticleInstance, rotation)));
        glVertexAttribDivisor(5, 1);
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)(base + offsetof(ParticleInstance, color)));
        glVertexAttribDivisor(8, 1);
        // Six indices are the two triangles of the quad built in Init.
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, GLsizei(pb.count));
        GpuContext::CountDrawCall();
    }

    // Uploads a resting group's instances when they changed since the last upload.
    void EnsureGroupBuffer(ChunkGroup& g) {
        // The buffer's name came from another context. Capacity and dirty flag are reset with it,
        // so the new buffer gets storage and a full upload.
        if (g.gpuGeneration != GpuContext::Generation()) {
            g.gpuBuffer = 0;
            g.gpuCapacity = 0;
            g.gpuDirty = true;
        }
        if (!g.gpuBuffer) {
            glGenBuffers(1, &g.gpuBuffer);
            g.gpuGeneration = GpuContext::Generation();
            GpuContext::CountBuffer(g.gpuGeneration, 1);
        }
        // A group drawn in several cascades and again in the main pass uploads the first time and
        // stops here afterwards.
        if (!g.gpuDirty) return;
        glBindBuffer(GL_ARRAY_BUFFER, g.gpuBuffer);
        const std::vector<InstanceData>& instances = g.DrawInstances();
        const size_t n = instances.size();
        if (n > g.gpuCapacity) {
            const size_t before = g.gpuCapacity;
            // Grows by half, with room for at least 16. A new group of 5 gets 16; when that group
            // reaches 17, the largest of 17, 24 and 16 makes it 24.
            g.gpuCapacity = std::max<size_t>({n, g.gpuCapacity + g.gpuCapacity / 2, 16});
            GpuContext::CountBufferBytes(g.gpuGeneration, int64_t((g.gpuCapacity - before) * sizeof(InstanceData)));
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.gpuCapacity * sizeof(InstanceData)), nullptr, GL_DYNAMIC_DRAW);
        }
        // The whole list is rewritten even if one instance changed; the dirty flag does not say
        // which one.
        if (n) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(n * sizeof(InstanceData)), instances.data());
        g.gpuDirty = false;
        ++uploadedGroups;
    }

    // Draws a resting group from its own buffer; false when its mesh has nothing to draw.
    bool DrawGroup(ChunkGroup& g, Batch& asBatch) {
        // A merged list's mesh is made when it is first drawn after a change (never in runs that
        // draw nothing) and keeps no CPU copy once uploaded.
        RenderChunks::PrepareDraw(g);
        const Mesh* mesh = g.DrawMesh();
        // The mesh pointer is read after PrepareDraw, because that call may build a merged list's
        // mesh. A false result tells the caller to skip the group.
        if (!mesh || g.DrawInstances().empty() || !EnsureMesh(mesh)) return false;
        EnsureGroupBuffer(g);
        // Nothing is drawn yet: the caller binds a program and passes this batch to DrawBatch with
        // the group's gpuBuffer. It starts at instance 0 because that buffer holds this group
        // alone.
        asBatch.mesh = mesh;
        asBatch.material = g.material;
        asBatch.submesh = g.submesh;
        asBatch.receiveShadows = g.receiveShadows;
        asBatch.first = 0;
        asBatch.count = uint32_t(g.DrawInstances().size());
        return true;
    }

    // Points the bound VAO's instance attributes at `first` in the instance buffer.
    void BindInstanceAttributes(uint32_t first, GLuint buffer) {
        // A vertex array remembers the buffer and offset of its attributes, and the same mesh may
        // be drawn from the shared buffer and from a group's own. The pointers are therefore set
        // again for each draw.
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        const size_t base = size_t(first) * sizeof(InstanceData);
        // An attribute slot holds at most four floats, so the 4 x 4 matrix at the start of
        // InstanceData takes slots 4 to 7, 16 bytes apart.
        for (int c = 0; c < 4; ++c) {
            glEnableVertexAttribArray(GLuint(4 + c));
            glVertexAttribPointer(GLuint(4 + c), 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  (void*)(base + size_t(c) * 16));
            glVertexAttribDivisor(GLuint(4 + c), 1);
        }
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(InstanceData),
                              (void*)(base + offsetof(InstanceData, tint)));
        glVertexAttribDivisor(8, 1);
        glEnableVertexAttribArray(9);
        glVertexAttribPointer(9, 1, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              (void*)(base + offsetof(InstanceData, colorMode)));
        glVertexAttribDivisor(9, 1);
    }

    // Issues one instanced draw; buffer 0 stands for the shared instance buffer. EnsureMesh must
    // have succeeded for the mesh beforehand, as it fills the submesh tables read here.
    void DrawBatch(const Batch& b, GLuint buffer = 0) {
        const Mesh::GpuState& g = b.mesh->Gpu();
        // A submesh number the mesh does not have, or a submesh without a whole triangle, draws
        // nothing and is not counted as a draw call.
        if (b.submesh >= g.submeshCount.size() || g.submeshCount[b.submesh] == 0) return;
        glBindVertexArray(g.vao);
        BindInstanceAttributes(b.first, buffer ? buffer : instanceVbo);
        // The start is given in bytes, at 4 per index: a submesh whose first index is 6 starts at
        // byte 24.
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(g.submeshCount[b.submesh]), GL_UNSIGNED_INT,
                                (void*)(size_t(g.submeshFirst[b.submesh]) * 4), GLsizei(b.count));
        GpuContext::CountDrawCall();
    }
};

// The new Impl has generation 0, so Initialized() stays false until Init has run in a current
// context.
RenderPipeline::RenderPipeline() : m_impl(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header does
// not have.
RenderPipeline::~RenderPipeline() = default;

// Starts everything that needs a GL context and returns without waiting for the shaders, so true
// does not mean that they compiled; FinishPrograms tells. It may be called again for a new
// context: the old Impl is replaced, and its destructor releases the old names.
bool RenderPipeline::Init(std::string& error) {
    if (!GpuContext::IsCurrent()) {
        error = "no GL context is current";
        return false;
    }
    m_impl = std::make_unique<Impl>();
    static const char* const PATTERN_DEFINE = "#define SURFACE_PATTERN\n";
    // Ordered as MaterialShader. The last two are equal: additive differs from transparent unlit
    // by its blend function and its black fog, both set in DrawCamera.
    static const char* const DEFINES[SHADER_COUNT] = {
        "#define LIT\n", "", "#define LIT\n#define ALPHA_BLEND\n", "#define ALPHA_BLEND\n", "#define ALPHA_BLEND\n"};
    // Every program is handed to the driver first and checked later (FinishPrograms), so that
    // they compile side by side where the driver can, and behind the caller's work where it
    // compiles elsewhere.
    for (int i = 0; i < SHADER_COUNT; ++i) {
        m_impl->programs[i].Start(BuiltinShaders::MESH_VS, BuiltinShaders::MESH_FS, DEFINES[i]);
        m_impl->particlePrograms[i].Start(BuiltinShaders::PARTICLE_VS, BuiltinShaders::MESH_FS, DEFINES[i]);
    }
    // A material with a surface pattern draws with the patterned variant of its kind.
    for (int i : {int(MaterialShader::Lit), int(MaterialShader::Transparent)}) {
        const std::string defines = std::string(DEFINES[i]) + PATTERN_DEFINE;
        m_impl->patternPrograms[i].Start(BuiltinShaders::MESH_VS, BuiltinShaders::MESH_FS, defines);
    }
    m_impl->shadowProgram.Start(BuiltinShaders::SHADOW_VS, BuiltinShaders::SHADOW_FS, "");
    m_impl->skyProgram.Start(BuiltinShaders::SKY_VS, BuiltinShaders::SKY_FS, "");
    m_impl->programsPending = true;
    // Pushes the queued compile commands to the driver now, so it can work on them while the
    // caller carries on.
    glFlush();
    {
        // The unit square every particle is drawn from, facing the camera in the vertex shader.
        MeshData quad;
        quad.positions = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
        quad.normals.assign(4, Vector3(0, 0, -1));
        quad.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        quad.submeshes = {{0, 1, 2, 0, 2, 3}};
        m_impl->particleQuad = std::make_unique<Mesh>(std::move(quad), "ParticleQuad");
    }
    {
        // Without it, walls simply stay whole (the silhouette still shows the character): a warning,
        // not a renderer that cannot start.
        const std::string opening = SeeThroughShaders::WithOpening(BuiltinShaders::MESH_FS);
        m_impl->seeThroughPending = !opening.empty();
        if (m_impl->seeThroughPending) {
            // Slot 0 is plain and slot 1 patterned. Both are built from the lit defines alone,
            // which is why bindMaterial asks for a Lit material before choosing them.
            m_impl->seeThroughPrograms[0].Start(BuiltinShaders::MESH_VS, opening.c_str(), DEFINES[0]);
            m_impl->seeThroughPrograms[1].Start(BuiltinShaders::MESH_VS, opening.c_str(),
                                                std::string(DEFINES[0]) + PATTERN_DEFINE);
        }
        else
            Log::Warning("see-through walls are off: the mesh fragment shader has no main to open");
    }
    m_impl->silhouetteProgram.Start(SeeThroughShaders::SILHOUETTE_VS, SeeThroughShaders::SILHOUETTE_FS, "");
    glGenVertexArrays(1, &m_impl->emptyVao);
    // A small shadow map so the sampler is always complete, even with shadows off.
    m_impl->EnsureShadowAtlas(16, 16);
    // From here on Initialized() is true although the programs are unchecked and their texture
    // units unset. FinishPrograms has to succeed before the first DrawCamera; on failure it sets
    // this back to 0.
    m_impl->generation = GpuContext::Generation();
    return true;
}

// Collects the results of the programs Init started and assigns their texture units. The work is
// done once: later calls return Initialized(), which stays false after a failure until Init runs
// again.
bool RenderPipeline::FinishPrograms(std::string& error) {
    if (!m_impl || !m_impl->programsPending) return Initialized();
    Impl& im = *m_impl;
    im.programsPending = false;
    static const char* const NAMES[SHADER_COUNT] = {"lit", "unlit", "transparent", "transparent unlit", "additive"};
    // Puts the program's name before the text Finish left in error, as in "sky program: ...", so
    // it must be called straight after the failed Finish.
    auto fail = [&](const std::string& what) {
        error = what + " program: " + error;
        im.generation = 0;  // nothing can be drawn
        return false;
    };
    for (int i = 0; i < SHADER_COUNT; ++i) {
        if (!im.programs[i].Finish(error)) return fail(NAMES[i]);
        if (!im.particlePrograms[i].Finish(error)) return fail(std::string(NAMES[i]) + " particle");
        for (GlProgram* p : {&im.programs[i], &im.particlePrograms[i]}) {
            // A uniform goes to the program in use, so Use comes first. The units stay with the
            // program and are set just this once: 0 for the main texture and 1 for the shadow map,
            // as DrawCamera binds them.
            p->Use();
            p->Set("u_mainTex", 0);
            p->Set("u_shadowMap", 1);
        }
    }
    for (int i : {int(MaterialShader::Lit), int(MaterialShader::Transparent)}) {
        if (!im.patternPrograms[i].Finish(error)) return fail(std::string(NAMES[i]) + " patterned");
        im.patternPrograms[i].Use();
        im.patternPrograms[i].Set("u_mainTex", 0);
        im.patternPrograms[i].Set("u_shadowMap", 1);
    }
    if (!im.shadowProgram.Finish(error)) return fail("shadow");
    if (!im.skyProgram.Finish(error)) return fail("sky");
    if (!im.silhouetteProgram.Finish(error)) return fail("silhouette");
    if (im.seeThroughPending) {
        im.seeThroughPending = false;
        std::string openingError;
        // Failure here is not fatal, so the text goes to a string of its own and the caller's
        // error stays clear. Both variants must build, because a wall may have a surface pattern
        // or not.
        if (im.seeThroughPrograms[0].Finish(openingError) && im.seeThroughPrograms[1].Finish(openingError)) {
            for (GlProgram& p : im.seeThroughPrograms) {
                p.Use();
                p.Set("u_mainTex", 0);
                p.Set("u_shadowMap", 1);
            }
            im.hasSeeThrough = true;
        } else {
            Log::Warning("see-through walls are off: " + openingError);
        }
    }
    return true;
}

bool RenderPipeline::Initialized() const { return m_impl && m_impl->Valid(); }

// Starts a frame: resets the counters, chooses the render target and clears all of it. Counters
// and pending releases are dealt with before the Initialized() check, so they do not pile up while
// nothing can be drawn.
void RenderPipeline::BeginFrame(int widthPx, int heightPx, int msaaSamples) {
    m_stats = PipelineStats{};
    GpuContext::FlushReleases();
    GpuContext::ResetDrawCalls();
    if (!Initialized()) return;
    Impl& im = *m_impl;
    // A minimised window can report size 0, which would be no valid target, so both sides are at
    // least 1.
    im.width = std::max(widthPx, 1);
    im.height = std::max(heightPx, 1);
    int samples = std::min(msaaSamples, GpuContext::MaxSamples());
    im.EnsureSceneTarget(im.width, im.height, samples);
    glBindFramebuffer(GL_FRAMEBUFFER, im.SceneFramebuffer());
    glViewport(0, 0, im.width, im.height);
    // Scissor and write masks also limit glClear. Left over from earlier drawing, they would leave
    // parts of the last frame standing.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    // Areas no camera covers (letterbox bars) stay black.
    glClearColor(0, 0, 0, 1);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Splits the view's depth range into slices and fits a light-space box around each. Returns how
// many entries of out are filled, 0 when there is nothing to shadow. It makes no GL calls;
// DrawCamera may still move a box's near plane.
int RenderPipeline::ComputeCascades(const ViewState& view, const SunState& sun, const ShadowSettings& settings,
                                    ShadowCascade out[4]) {
    if (!settings.enabled || !sun.enabled || sun.shadows == LightShadows::None || settings.mapSize <= 0) return 0;
    // Other counts are rounded down to what AtlasLayout supports: 3 becomes 2, 7 becomes 4, and 0
    // or less becomes 1.
    const int n = settings.cascades >= 4 ? 4 : (settings.cascades >= 2 ? 2 : 1);
    const float maxDepth = std::min(settings.distance, view.farClip);
    if (maxDepth <= view.nearClip) return 0;
    int atlasW, atlasH, tile;
    AtlasLayout(n, settings.mapSize, atlasW, atlasH, tile);
    // A zero direction falls back to straight down. DrawCamera repeats this expression and must
    // keep it the same, or it would recover the boxes in a different basis.
    const Vector3 dir = sun.direction.Normalized().SqrMagnitude() > 0 ? sun.direction.Normalized() : Vector3(0, -1, 0);
    const Matrix4x4 lightRot = LightRotation(dir);
    // The rows of the view matrix's rotation are the camera's axes in world space; here the third
    // row points forward, with no sign change.
    const Vector3 right(view.view(0, 0), view.view(0, 1), view.view(0, 2));
    const Vector3 up(view.view(1, 0), view.view(1, 1), view.view(1, 2));
    const Vector3 fwd(view.view(2, 0), view.view(2, 1), view.view(2, 2));
    const float tanV = std::tan(view.fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float tanH = tanV * view.aspect;
    // Squared tangent of the angle between the view axis and a corner ray: at depth z the corners
    // lie z * sqrt(k2) off the axis. For a 60 degree view at 16:9, tanV is 0.577, tanH 1.026 and
    // k2 about 1.39.
    const float k2 = tanV * tanV + tanH * tanH;
    const float* fractions = CascadeFractions(n);
    float prev = view.nearClip;
    for (int i = 0; i < n; ++i) {
        ShadowCascade& c = out[i];
        const float a = prev;
        // Fractions apply between the near plane and maxDepth. With near 0.3, maxDepth 100.3 and
        // two cascades, the slices are 0.3 to 25.3 and 25.3 to 100.3; prev makes them meet without
        // a gap.
        const float b = view.nearClip + (maxDepth - view.nearClip) * fractions[i];
        prev = b;
        // Four cascades fill the grid row by row: i = 3 gives column 1, row 1 and the rectangle
        // 0.5, 0.5, 1, 1. With two cascades, i = 1 gives 0.5, 0, 1, 1, as that atlas is one tile
        // high.
        int tx = n == 4 ? (i % 2) : i, ty = n == 4 ? (i / 2) : 0;
        c.atlasRect = Vector4(float(tx * tile) / atlasW, float(ty * tile) / atlasH, float((tx + 1) * tile) / atlasW,
                              float((ty + 1) * tile) / atlasH);
        c.farDepth = b;
        Vector3 lsMin, lsMax;
        if (settings.stableFit) {
            // The slice's bounding sphere depends only on its depths, so turning the camera does not
            // resize the cascade; snapping its centre to whole texels stops the edges crawling.
            float z, radius;
            if (view.orthographic) {
                // The slice is a box, so its centre lies midway and the radius is half its
                // diagonal. A depth of 6 with half height 4 and half width 12 gives sqrt(9 + 16 +
                // 144) = 13.
                const float h = view.orthographicSize, w = h * view.aspect;
                z = (a + b) * 0.5f;
                radius = std::sqrt((b - a) * (b - a) * 0.25f + h * h + w * w);
            } else {
                // The point on the view axis equally far from near and far corners, found by
                // setting (z - a)^2 + a^2 k2 equal to (b - z)^2 + b^2 k2. For a = 1, b = 3, k2 =
                // 0.25 it is 2.5, with radius sqrt(2.5), about 1.58.
                z = (b + a) * (1.0f + k2) * 0.5f;
                // In a wide view that point falls behind the far plane. The smallest sphere is
                // then centred on the far plane and set by the far corners: a = 1, b = 3, k2 = 1
                // gives z = 3 and radius 3.
                if (z > b) {
                    z = b;
                    radius = b * std::sqrt(k2);
                } else {
                    radius = std::sqrt((z - a) * (z - a) + a * a * k2);
                }
            }
            // Rounded up to sixteenths, 10.01 becoming 10.0625, so rounding noise in the inputs
            // does not change the texel size from frame to frame.
            radius = std::ceil(radius * 16.0f) / 16.0f;
            Vector3 centre = view.position + fwd * z;
            Vector3 ls = lightRot.MultiplyPoint3x4(centre);
            // World size of one shadow texel: the box is 2 * radius wide, so radius 16 on a 1024
            // tile gives 0.03125.
            float texel = 2.0f * radius / float(tile);
            // Moves the box in whole texels across the light. Depth along the light has no texel
            // grid, so z is left alone.
            ls.x = std::floor(ls.x / texel) * texel;
            ls.y = std::floor(ls.y / texel) * texel;
            lsMin = Vector3(ls.x - radius, ls.y - radius, ls.z - radius);
            lsMax = Vector3(ls.x + radius, ls.y + radius, ls.z + radius);
            c.texelWorld = texel;
        } else {
            // The tight fit: a box around the slice's eight corners. It wastes fewer texels than
            // the sphere but changes size as the camera turns. Starting from an inverted infinite
            // box lets the first corner set both ends.
            lsMin = Vector3(Mathf::Infinity, Mathf::Infinity, Mathf::Infinity);
            lsMax = -lsMin;
            for (float d : {a, b})
                for (float sx : {-1.0f, 1.0f})
                    for (float sy : {-1.0f, 1.0f}) {
                        const float hw = view.orthographic ? view.orthographicSize * view.aspect : d * tanH;
                        const float hh = view.orthographic ? view.orthographicSize : d * tanV;
                        Vector3 p = view.position + fwd * d + right * (sx * hw) + up * (sy * hh);
                        Vector3 ls = lightRot.MultiplyPoint3x4(p);
                        lsMin = Vector3::Min(lsMin, ls);
                        lsMax = Vector3::Max(lsMax, ls);
                    }
            // Width and height may differ here, so the coarser of the two texel sizes is kept for
            // the bias.
            c.texelWorld = std::max(lsMax.x - lsMin.x, lsMax.y - lsMin.y) / float(tile);
        }
        // Light travels along +z, so lowering the minimum moves the near plane towards the light
        // and takes in casters that stand outside the slice.
        lsMin.z -= settings.nearPlaneOffset;
        BuildCascadeMatrices(c, lightRot, lsMin, lsMax);
    }
    return n;
}

// Draws one camera's view; BeginFrame must have run. The passes rely on each other's depth:
// silhouettes need the opaque scene that hides them, the sky fills what is left open, and
// transparent items blend over all of it, tested against opaque depth.
void RenderPipeline::DrawCamera(const CameraFrame& frame, const SunState& sun, const EnvironmentState& env,
                                const ShadowSettings& shadows) {
    if (!Initialized()) return;
    Impl& im = *m_impl;
    const ViewState& view = frame.view;
    // Makes the uniforms of all mesh and particle programs stale at once; setFrameUniforms sends
    // them again to the programs this camera really uses.
    ++im.cameraSerial;
    const int drawsBefore = GpuContext::DrawCalls();

    // --- Shadow map
    ShadowCascade cascades[4];
    int cascadeCount = ComputeCascades(view, sun, shadows, cascades);
    // Without casters the atlas is neither cleared nor drawn. The count of 0 goes on to the
    // shaders, so the old contents are not mistaken for this camera's shadows.
    if (cascadeCount > 0 && frame.casters.empty() && frame.restingCasters.empty()) cascadeCount = 0;
    if (cascadeCount > 0) {
        int atlasW, atlasH, tile;
        AtlasLayout(cascadeCount, shadows.mapSize, atlasW, atlasH, tile);
        im.EnsureShadowAtlas(atlasW, atlasH);
        glBindFramebuffer(GL_FRAMEBUFFER, im.shadowFbo);
        glViewport(0, 0, atlasW, atlasH);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glClearDepthf(1.0f);
        // Clears all tiles at once, before the cascades are drawn into their own viewports.
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // Both sides of a triangle cast, so open or one-sided meshes throw a shadow whichever way
        // they face the light.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes stored depths away from the light, more on slopes, so surfaces do not shadow
        // themselves. It works together with the bias passed to the shaders below.
        glPolygonOffset(1.5f, 2.0f);
        im.shadowProgram.Use();
        const Vector3 dir = sun.direction.Normalized().SqrMagnitude() > 0 ? sun.direction.Normalized() : Vector3(0, -1, 0);
        const Matrix4x4 lightRot = LightRotation(dir);
        for (int ci = 0; ci < cascadeCount; ++ci) {
            ShadowCascade& c = cascades[ci];
            // Recover the cascade's light-space box from its projection, then pull the near plane back
            // to the furthest caster towards the light that overlaps the box.
            Matrix4x4 inv = (c.viewProj * lightRot.Inverse()).Inverse();
            // With the light rotation cancelled, inv undoes the projection alone, so two opposite
            // clip corners give two opposite box corners. Min and Max put them in order should the
            // projection flip an axis.
            Vector3 lo = inv.MultiplyPoint(Vector3(-1, -1, -1)), hi = inv.MultiplyPoint(Vector3(1, 1, 1));
            Vector3 lsMin = Vector3::Min(lo, hi), lsMax = Vector3::Max(lo, hi);
            im.cascadeCasters.clear();
            im.cascadeGroups.clear();
            float nearZ = lsMin.z;
            // Tells whether a caster can throw a shadow into the cascade, and as a side effect
            // records in nearZ how far the near plane must move to include it.
            auto overlaps = [&](const Bounds& wb) {
                const Bounds lb = TransformBounds(lightRot, wb);
                const Vector3 mn = lb.Min(), mx = lb.Max();
                // There is no such test for casters in front of the near side: they stand between
                // the light and the box and still shade it.
                if (mx.x < lsMin.x || mn.x > lsMax.x || mx.y < lsMin.y || mn.y > lsMax.y || mn.z > lsMax.z) return false;
                // The limit on that: casters that end more than 200 units before the box are
                // dropped, so far-off ones do not use up depth precision. With lsMin.z at 50, one
                // ending at -160 is left out and one ending at -140 is kept.
                if (mx.z < lsMin.z - 200.0f) return false;
                nearZ = std::min(nearZ, mn.z);
                return true;
            };
            for (const DrawItem& it : frame.casters)
                if (overlaps(TransformBounds(it.model, it.mesh->GetBounds()))) im.cascadeCasters.push_back(it);
            for (ChunkGroup* g : frame.restingCasters)
                if (overlaps(g->bounds)) im.cascadeGroups.push_back(g);
            // Half a unit of margin keeps the nearest caster off the near plane. The rebuild
            // changes sampling too, so it has to happen before the main pass copies the matrices.
            if (nearZ < lsMin.z) {
                lsMin.z = nearZ - 0.5f;
                BuildCascadeMatrices(c, lightRot, lsMin, lsMax);
            }
            // Turns the uv corner back into pixels. Rounding, not truncating, keeps a fraction
            // just below a whole pixel from shifting the tile.
            int tx = int(std::lround(c.atlasRect.x * atlasW)), ty = int(std::lround(c.atlasRect.y * atlasH));
            glViewport(tx, ty, tile, tile);
            im.shadowProgram.Set("u_viewProj", c.viewProj);
            im.batcher.Build(im.cascadeCasters, BatchMode::Shadow);
            im.UploadInstances(im.batcher.Instances());
            for (const Batch& b : im.batcher.Batches())
                if (im.EnsureMesh(b.mesh)) im.DrawBatch(b);
            im.cascadeCasters.clear();
            for (ChunkGroup* g : im.cascadeGroups) {
                Batch b;
                if (im.DrawGroup(*g, b)) im.DrawBatch(b, g->gpuBuffer);
            }
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        // With the colour mask still off, the main pass would leave no picture.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // Counted from before this camera's shadow pass and added up, so the figure covers all
        // cameras of the frame.
        m_stats.shadowDrawCalls += GpuContext::DrawCalls() - drawsBefore;
    }

    // --- Main pass
    glBindFramebuffer(GL_FRAMEBUFFER, im.SceneFramebuffer());
    glViewport(view.pixelX, view.pixelY, view.pixelWidth, view.pixelHeight);
    // glClear ignores the viewport but obeys the scissor, so this is what keeps a split-screen
    // camera from wiping its neighbours.
    glScissor(view.pixelX, view.pixelY, view.pixelWidth, view.pixelHeight);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    GLbitfield clearBits = 0;
    // A skybox view is also cleared, to the horizon colour, before the sky pass runs. Depth is
    // cleared for each mode but Nothing, so such a camera can draw over an earlier one's picture.
    if (view.clearFlags == CameraClearFlags::SolidColor || view.clearFlags == CameraClearFlags::Skybox) {
        Color c = view.clearFlags == CameraClearFlags::Skybox ? env.skyHorizon : view.clearColor;
        glClearColor(c.r, c.g, c.b, c.a);
        clearBits |= GL_COLOR_BUFFER_BIT;
    }
    if (view.clearFlags != CameraClearFlags::Nothing) clearBits |= GL_DEPTH_BUFFER_BIT;
    if (clearBits) glClear(clearBits);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Clockwise triangles count as front faces, the opposite of GL's default; without this,
    // culling would remove the outsides of the meshes.
    glFrontFace(GL_CW);

    // Frame uniforms shared by all mesh programs.
    const float ambientI = env.ambientIntensity;
    const Vector3 sunDir = sun.direction.Normalized().SqrMagnitude() > 0 ? sun.direction.Normalized() : Vector3(0, -1, 0);
    const Vector3 lightColor = sun.enabled ? ToLinear(sun.color) * sun.intensity : Vector3();
    Matrix4x4 shadowMatrices[4];
    Vector4 cascadeRects[4], cascadeBias[4];
    Vector4 cascadeFar(0, 0, 0, 0);
    for (int i = 0; i < cascadeCount; ++i) {
        shadowMatrices[i] = cascades[i].sampling;
        cascadeRects[i] = cascades[i].atlasRect;
        // Depth bias: world units along the light over the cascade's depth range (read from the matrix).
        float depthScale = cascades[i].sampling(2, 0) * sunDir.x + cascades[i].sampling(2, 1) * sunDir.y +
                           cascades[i].sampling(2, 2) * sunDir.z;
        // The filter reaches `reach` texels from the receiver: the bias must clear the depth a sloped
        // surface gains over that distance (the slope term, scaled in the shader by tan of the light's angle).
        const bool softShadow = shadows.soft && sun.shadows == LightShadows::Soft;
        // The outer taps of a 4 x 4 filter lie 1.5 spacings from the middle, and linear filtering
        // adds a texel: 1.6 * 1.5 + 1 = 3.4. A hard shadow reaches one texel.
        const float reach = softShadow ? SOFT_FILTER_TEXELS * 1.5f + 1.0f : 1.0f;
        const float texel = cascades[i].texelWorld;
        // x is the constant part and z the slope part, both turned into atlas depth by depthScale;
        // y stays a world length. With texel 0.03, reach 3.4 and shadowNormalBias 0.4, y is 0.03 *
        // (0.4 + 1.7) = 0.063.
        cascadeBias[i] = Vector4((sun.shadowBias + texel * 0.5f) * std::fabs(depthScale),
                                 texel * (sun.shadowNormalBias + 0.5f * reach), texel * reach * std::fabs(depthScale), 0);
        cascadeFar[i] = cascades[i].farDepth;
    }
    // The see-through opening of this view (none without a target in front of the camera).
    const Vector4 opening = SeeThroughOpening(view, env.seeThroughCentre, env.seeThroughRadius);
    const bool openingOn = im.hasSeeThrough && opening.z > 0.0f;
    // Which program draws a material: particles have their own, a lit material that keeps a character
    // in sight the see-through variant, and a material with a surface pattern the patterned variant
    // of its kind (the see-through one has both).
    auto programFor = [&](int shaderIndex, bool particle, bool pattern, bool seeThrough) -> GlProgram& {
        if (particle) return im.particlePrograms[shaderIndex];
        if (seeThrough) return im.seeThroughPrograms[pattern ? 1 : 0];
        return pattern ? im.patternPrograms[shaderIndex] : im.programs[shaderIndex];
    };
    auto setFrameUniforms = [&](int shaderIndex, bool particle = false, bool pattern = false,
                                bool seeThrough = false) {
        // This choice must mirror programFor. If the two disagreed, a program would be taken as up
        // to date while still holding another camera's uniforms.
        uint32_t& serial = particle     ? im.particleSerial[shaderIndex]
                           : seeThrough ? im.seeThroughSerial[pattern ? 1 : 0]
                           : pattern    ? im.patternSerial[shaderIndex]
                                        : im.programSerial[shaderIndex];
        if (serial == im.cameraSerial) return;
        serial = im.cameraSerial;
        GlProgram& p = programFor(shaderIndex, particle, pattern, seeThrough);
        if (seeThrough) {
            p.Set("u_seeThrough", opening);
            p.Set("u_seeThroughCentre", Vector4(env.seeThroughCentre, env.seeThroughRadius * SEE_THROUGH_BEYOND));
        }
        if (particle) {
            p.Set("u_cameraRight", view.right);
            p.Set("u_cameraUp", view.up);
        }
        p.Set("u_viewProj", view.viewProjection);
        p.Set("u_cameraPos", view.position);
        p.Set("u_cameraForward", view.forward);
        // Negated, so the shaders receive the direction towards the light.
        p.Set("u_lightDir", -sunDir);
        p.Set("u_lightColor", lightColor);
        p.Set("u_ambientSky", ToLinear(env.ambientSky) * ambientI);
        p.Set("u_ambientEquator", ToLinear(env.ambientEquator) * ambientI);
        p.Set("u_ambientGround", ToLinear(env.ambientGround) * ambientI);
        bool additive = shaderIndex == int(MaterialShader::Additive);
        // Additive drawing adds its colour to what is behind it, so a real fog colour would
        // brighten the scene. Fading to black lets distant additive items disappear instead.
        p.Set("u_fogColor", additive ? Vector3() : ToLinear(env.fogColor));
        // Fog modes as numbers for the shader: 0 off, 1 linear, 2 exponential, 3 for the remaining
        // mode.
        float mode = !env.fog ? 0.0f : (env.fogMode == FogMode::Linear ? 1.0f : env.fogMode == FogMode::Exponential ? 2.0f : 3.0f);
        p.Set("u_fogParams", Vector4(mode, env.fogStart, env.fogEnd, env.fogDensity));
        p.Set("u_cascadeCount", cascadeCount);
        if (cascadeCount > 0) {
            p.SetArray("u_shadowMatrix", shadowMatrices, cascadeCount);
            p.SetArray("u_cascadeRect", cascadeRects, cascadeCount);
            p.SetArray("u_cascadeBias", cascadeBias, cascadeCount);
            p.Set("u_cascadeFar", cascadeFar);
            float dist = std::min(shadows.distance, view.farClip);
            bool soft = shadows.soft && sun.shadows == LightShadows::Soft;
            // Strength, tap spacing (0 for hard shadows), then 85 % of the shadow range and its
            // end: 85 and 100 for a distance of 100.
            p.Set("u_shadowParams", Vector4(sun.shadowStrength, soft ? SOFT_FILTER_TEXELS : 0.0f, dist * 0.85f, dist));
            // One texel of the whole atlas, not of a tile, because the sampling matrices already
            // give atlas coordinates.
            p.Set("u_shadowTexel", Vector2(1.0f / float(im.shadowW), 1.0f / float(im.shadowH)));
        }
    };
    // The units match those set in FinishPrograms. Unit 0 is made active again for the material
    // textures.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, im.shadowTex);
    glActiveTexture(GL_TEXTURE0);

    // What bindMaterial believes is bound, so that repeated state is not sent again; -1 and null
    // force the first bind. Code that uses another program in between must reset boundShader, and
    // code that switches culling must update cullOn.
    int boundShader = -1;
    const Material* boundMaterial = nullptr;
    int receive = -1;
    bool cullOn = true;
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Brings program, material and receive-shadow state in line with a batch, sending just what
    // changed. A batch without a material gets the default one.
    auto bindMaterial = [&](const Batch& b) {
        const Material* m = b.material ? b.material : Material::Default();
        const bool particle = b.particleBatch >= 0;
        // Particle programs count as shaders of their own: indices past the mesh ones.
        int s = int(m->Shader());
        const bool pattern = !particle && m->Surface() != SurfacePattern::None &&
                             (m->Shader() == MaterialShader::Lit || m->Shader() == MaterialShader::Transparent);
        const bool seeThrough = openingOn && !particle && m->SeeThrough() && m->Shader() == MaterialShader::Lit;
        // One number per program, so variants of the same shader do not look alike: mesh programs
        // take 0 to 4, particles 5 to 9, patterned 10 to 14, see-through 15 and 16.
        const int key = particle     ? s + SHADER_COUNT
                        : seeThrough ? 3 * SHADER_COUNT + (pattern ? 1 : 0)
                        : pattern    ? s + 2 * SHADER_COUNT
                                     : s;
        GlProgram& p = programFor(s, particle, pattern, seeThrough);
        if (key != boundShader) {
            p.Use();
            setFrameUniforms(s, particle, pattern, seeThrough);
            boundShader = key;
            // Uniform values belong to a program, so after a switch the material and the receive
            // flag must be sent again even if they are the same as before.
            boundMaterial = nullptr;
            receive = -1;
        }
        if (m != boundMaterial) {
            if (pattern) {
                p.Set("u_surface", Vector4(float(int(m->Surface())), m->SurfaceCell(), 0, 0));
                const Color j = m->JointColor();
                p.Set("u_jointColor", Vector3(j.r, j.g, j.b));
            }
            Color c = m->GetColor();
            p.Set("u_color", Vector4(c.r, c.g, c.b, c.a));
            p.Set("u_smoothness", m->Smoothness());
            Vector2 sc = m->MainTextureScale(), of = m->MainTextureOffset();
            p.Set("u_mainTexST", Vector4(sc.x, sc.y, of.x, of.y));
            // A material without a texture gets a white one; otherwise the previous material's
            // texture would still be bound and sampled.
            Texture* tex = m->MainTexture() ? m->MainTexture() : Texture::White();
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, tex->NativeHandle());
            bool wantCull = !m->DoubleSided();
            if (wantCull != cullOn) {
                if (wantCull) glEnable(GL_CULL_FACE);
                else glDisable(GL_CULL_FACE);
                cullOn = wantCull;
            }
            boundMaterial = m;
        }
        int r = b.receiveShadows ? 1 : 0;
        if (r != receive) {
            p.Set("u_receiveShadows", float(r));
            receive = r;
        }
    };

    // Opaque: resting groups from their own buffers (ordered by queue, shader and material), then
    // the batches of this frame's moving renderers.
    glDisable(GL_BLEND);
    im.restingOrder.assign(frame.resting.begin(), frame.resting.end());
    std::sort(im.restingOrder.begin(), im.restingOrder.end(), [](const ChunkGroup* a, const ChunkGroup* b) {
        // Groups in the resting list need a material: the ordering reads it directly, while
        // bindMaterial can fall back to the default.
        const int qa = a->material->RenderQueue(), qb = b->material->RenderQueue();
        if (qa != qb) return qa < qb;
        if (a->material->Shader() != b->material->Shader()) return a->material->Shader() < b->material->Shader();
        // std::less gives a consistent order for unrelated pointers, which the plain operator does
        // not promise and std::sort depends on. It puts equal materials next to each other, so
        // bindMaterial has less to send.
        if (a->material != b->material) return std::less<const void*>()(a->material, b->material);
        return std::less<const void*>()(a->mesh, b->mesh);
    });
    for (ChunkGroup* g : im.restingOrder) {
        Batch b;
        if (!im.DrawGroup(*g, b)) continue;
        bindMaterial(b);
        im.DrawBatch(b, g->gpuBuffer);
        ++m_stats.opaqueBatches;
        m_stats.instances += int(b.count);
    }
    // Building the moving list here is fine because the resting groups above drew from their own
    // buffers, not from the shared one.
    im.batcher.Build(frame.opaque, BatchMode::Opaque);
    im.UploadInstances(im.batcher.Instances());
    for (const Batch& b : im.batcher.Batches()) {
        if (!im.EnsureMesh(b.mesh)) continue;
        bindMaterial(b);
        im.DrawBatch(b);
        ++m_stats.opaqueBatches;
        m_stats.instances += int(b.count);
    }

    // Silhouetted renderers last among the opaque ones: first their shape, flat, wherever what is
    // already drawn hides it (depth greater, nothing written), then the renderers themselves, which
    // cover that shape wherever they are in sight, also where one part of them hides another.
    if (!frame.silhouetted.empty()) {
        im.silhouetteScratch.assign(frame.silhouetted.begin(), frame.silhouetted.end());
        // Recolours a copy; the second pass below needs the renderers' own tints.
        for (DrawItem& it : im.silhouetteScratch) {
            it.tint = it.silhouette;
            it.colorOverride = true;
        }
        im.batcher.Build(im.silhouetteScratch, BatchMode::Shadow);  // grouped by mesh: no material
        im.UploadInstances(im.batcher.Instances());
        im.silhouetteProgram.Use();
        im.silhouetteProgram.Set("u_viewProj", view.viewProjection);
        im.silhouetteProgram.Set("u_cameraPos", view.position);
        // The silhouette program was bound without bindMaterial, so its record is cleared and the
        // next batch binds in full.
        boundShader = -1;
        boundMaterial = nullptr;
        // The blended shape would get darker where front and back faces of one mesh both pass the
        // depth test, so back faces must be culled.
        if (!cullOn) {
            glEnable(GL_CULL_FACE);
            cullOn = true;
        }
        glDepthFunc(GL_GREATER);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        // The alpha factors zero and one leave the target's alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        for (const Batch& b : im.batcher.Batches()) {
            if (!im.EnsureMesh(b.mesh)) continue;
            im.DrawBatch(b);
        }
        // The renderers themselves are opaque and must write depth, so the usual state returns
        // before they are drawn.
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LEQUAL);
        im.batcher.Build(frame.silhouetted, BatchMode::Opaque);
        im.UploadInstances(im.batcher.Instances());
        for (const Batch& b : im.batcher.Batches()) {
            if (!im.EnsureMesh(b.mesh)) continue;
            bindMaterial(b);
            im.DrawBatch(b);
            ++m_stats.opaqueBatches;
            m_stats.instances += int(b.count);
        }
    }

    // Sky behind everything drawn so far.
    if (view.clearFlags == CameraClearFlags::Skybox) {
        // A triangle covering the screen must not depend on its winding. Recording this in cullOn
        // lets the next material turn culling on again.
        glDisable(GL_CULL_FACE);
        cullOn = false;
        // The sky must not write depth, or it could hide transparent items drawn after it.
        glDepthMask(GL_FALSE);
        im.skyProgram.Use();
        boundShader = -1;
        im.skyProgram.Set("u_invViewProj", view.viewProjection.Inverse());
        im.skyProgram.Set("u_skyTop", Vector3(env.skyTop.r, env.skyTop.g, env.skyTop.b));
        im.skyProgram.Set("u_skyHorizon", Vector3(env.skyHorizon.r, env.skyHorizon.g, env.skyHorizon.b));
        im.skyProgram.Set("u_skyGround", Vector3(env.skyGround.r, env.skyGround.g, env.skyGround.b));
        im.skyProgram.Set("u_sunDir", -sunDir);
        Color sc = sun.enabled ? sun.color : Color::black();
        im.skyProgram.Set("u_sunColor", Vector3(sc.r, sc.g, sc.b));
        im.skyProgram.Set("u_sunSize", env.sunSize);
        im.skyProgram.Set("u_horizonSharpness", env.horizonSharpness);
        glBindVertexArray(im.emptyVao);
        // Three vertices without any buffer: the vertex shader has to work out their positions
        // from the vertex index.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        GpuContext::CountDrawCall();
        glDepthMask(GL_TRUE);
    }

    // Transparent, back to front.
    if (!frame.transparent.empty()) {
        im.batcher.Build(frame.transparent, BatchMode::Transparent);
        im.UploadInstances(im.batcher.Instances());
        if (!frame.particles.empty()) im.UploadParticles(frame.particles);
        glEnable(GL_BLEND);
        // Blended surfaces are still tested against the opaque depth but do not write their own,
        // so one does not cut out another behind it.
        glDepthMask(GL_FALSE);
        for (const Batch& b : im.batcher.Batches()) {
            if (b.particleBatch >= 0) {
                // An index beyond the camera's particle batches is skipped, not read.
                if (size_t(b.particleBatch) >= frame.particleBatches.size()) continue;
                const ParticleBatch& pb = frame.particleBatches[size_t(b.particleBatch)];
                const Material* m = b.material ? b.material : Material::Default();
                // Additive light keeps the target's alpha. Ordinary blending builds up coverage:
                // alpha 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
                if (m->Shader() == MaterialShader::Additive)
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                else
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                bindMaterial(b);
                // Has to follow bindMaterial, which may have just turned culling on for a
                // one-sided material.
                if (cullOn) {
                    glDisable(GL_CULL_FACE);  // squares face the camera either way round
                    cullOn = false;
                }
                im.DrawParticles(pb);
                ++m_stats.transparentBatches;
                m_stats.instances += int(pb.count);
                continue;
            }
            if (!im.EnsureMesh(b.mesh)) continue;
            const Material* m = b.material ? b.material : Material::Default();
            if (m->Shader() == MaterialShader::Additive)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            bindMaterial(b);
            im.DrawBatch(b);
            ++m_stats.transparentBatches;
            m_stats.instances += int(b.count);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_SCISSOR_TEST);
    // Unbound so that a later index buffer binding does not end up in the last mesh's vertex
    // array.
    glBindVertexArray(0);
    // The running total since BeginFrame, so it is assigned, not added, and the last camera leaves
    // the figure for all of them.
    m_stats.drawCalls = GpuContext::DrawCalls();
}

// Copies the multisampled picture to the window when there is one, then leaves plain state for
// whatever draws next. Call it once, after the last camera.
void RenderPipeline::EndFrame() {
    if (!Initialized()) return;
    Impl& im = *m_impl;
    if (im.msaa) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, im.msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Resolves the samples. Source and destination have the same size because a multisampled
        // blit may not scale, and colour alone is copied, so the window does not receive the
        // scene's depth.
        glBlitFramebuffer(0, 0, im.width, im.height, 0, 0, im.width, im.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, im.width, im.height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
    m_stats.drawCalls = GpuContext::DrawCalls();
}

// Reads the window's pixels, so it belongs after EndFrame: before that a multisampled frame has
// not reached framebuffer 0. The image stays empty when the pipeline is not initialised.
void RenderPipeline::ReadPixels(Image& out) const {
    out = Image();
    if (!Initialized()) return;
    const Impl& im = *m_impl;
    out = Image(im.width, im.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL returns the bottom row first. The alignment of 1 set above means that rows follow each
    // other without padding.
    glReadPixels(0, 0, im.width, im.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // The window's alpha is meaningless; a screenshot is opaque.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
}

}  // namespace eng
