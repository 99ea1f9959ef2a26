#pragma once
// A mesh asset: CPU vertex data (kept readable for slicing and colliders) plus GPU buffers that the
// renderer uploads on first use and again after each change.
#include <cstdint>
#include <string>

#include "engine/base/Bounds.h"
#include "engine/object/Object.h"
#include "engine/object/Ref.h"
#include "engine/base/MeshData.h"

namespace eng {

class Mesh : public Object {
public:
    Mesh();
    explicit Mesh(MeshData data, std::string name = "Mesh");
    ~Mesh() override;

    /// The CPU-side data. Transient: the reference stays valid until the next SetData. Empty once a
    /// mesh that keeps no CPU copy is on the GPU (see SetKeepCpuData).
    const MeshData& Data() const { return m_data; }
    void SetData(MeshData data);
    /// In-place editing: change Data through EditData, then call MarkModified.
    MeshData& EditData() { return m_data; }
    /// Recomputes the bounds and schedules a GPU re-upload.
    void MarkModified();

    Bounds GetBounds() const { return m_bounds; }
    int SubMeshCount() const { return static_cast<int>(m_data.submeshes.size()); }
    int BlendShapeCount() const { return static_cast<int>(m_data.blendShapes.size()); }
    /// -1 when there is no blend shape of that name.
    int GetBlendShapeIndex(const std::string& name) const;
    /// Smooth normals from the triangles (area-weighted), replacing any present.
    void RecalculateNormals();
    /// Area-weighted smooth normals of any mesh data (what a mesh without normals is lit with).
    static std::vector<Vector3> SmoothNormals(const MeshData& data);
    /// A mesh that nobody reads back (a merged resting list) drops its CPU data once the renderer
    /// has uploaded it; its bounds stay. Such a mesh is made again by its owner when the GPU copy is
    /// lost (a new context). Meshes keep their data by default.
    void SetKeepCpuData(bool keep) { m_keepCpuData = keep; }
    bool KeepsCpuData() const { return m_keepCpuData; }
    /// Renderer use: the GPU copy is up to date; a mesh that keeps no CPU copy frees it now.
    void OnUploaded() const;
    /// Bytes of CPU vertex and index data held (capacity, not size).
    size_t CpuBytes() const;
    /// Meshes rebuilt every frame (particles, lines) upload with a streaming hint.
    void SetDynamic(bool dynamic) { m_dynamic = dynamic; }
    bool Dynamic() const { return m_dynamic; }
    /// Bumped on every change; the GPU copy follows it.
    uint32_t Version() const { return m_version; }
    /// A watched mesh (one merged into a resting list) is queued once when it changes, until the
    /// render system drains the queue. Render system use.
    void SetChangeWatched(bool watched) { m_changeWatched = watched; }
    static void DrainChanged(std::vector<Ref<Mesh>>& out);

    /// GPU names; renderer use only.
    struct GpuState {
        uint32_t generation = 0;  ///< GpuContext generation the names belong to
        uint32_t version = 0;     ///< Version() uploaded
        uint32_t vao = 0, vbo = 0, ibo = 0;
        uint32_t vertexCapacity = 0, indexCapacity = 0;
        size_t vertexBytes = 0, indexBytes = 0;  ///< sizes of the two buffers' stores
        std::vector<uint32_t> submeshFirst, submeshCount;
    };
    GpuState& Gpu() const { return m_gpu; }

private:
    mutable MeshData m_data;  // mutable: dropped after upload by a const draw path (OnUploaded)
    Bounds m_bounds;
    uint32_t m_version = 1;
    bool m_dynamic = false;
    bool m_keepCpuData = true;
    bool m_changeWatched = false;
    bool m_changeQueued = false;
    static inline std::vector<Ref<Mesh>> s_changed;
    mutable GpuState m_gpu;
};

}  // namespace eng
