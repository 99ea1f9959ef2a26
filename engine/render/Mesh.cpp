/*
 * Keeps a mesh's CPU data, bounds and version number in step, and queues watched meshes when they
 * change. SetData and RecalculateNormals both end in MarkModified, while code that edits through
 * EditData has to call it itself. DrainChanged then hands the queued meshes to its caller.
 */
#include "engine/render/Mesh.h"

#include "engine/render/GpuContext.h"

namespace eng {

Mesh::Mesh() : Object("Mesh") {}

Mesh::Mesh(MeshData data, std::string name) : Object(std::move(name)), m_data(std::move(data)) {
    m_bounds = m_data.ComputeBounds();
}

Mesh::~Mesh() {
    GpuContext::Release(GpuObjectKind::VertexArray, m_gpu.generation, m_gpu.vao);
    GpuContext::ReleaseBuffer(m_gpu.generation, m_gpu.vbo, m_gpu.vertexBytes);
    GpuContext::ReleaseBuffer(m_gpu.generation, m_gpu.ibo, m_gpu.indexBytes);
}

void Mesh::OnUploaded() const {
    if (m_keepCpuData) return;
    m_data = MeshData{};  // frees the capacity too
}

size_t Mesh::CpuBytes() const {
    size_t n = m_data.positions.capacity() * sizeof(Vector3) + m_data.normals.capacity() * sizeof(Vector3) +
               m_data.uvs.capacity() * sizeof(Vector2) + m_data.colors.capacity() * sizeof(Color32);
    for (const auto& s : m_data.submeshes) n += s.capacity() * sizeof(uint32_t);
    for (const auto& b : m_data.blendShapes)
        n += (b.deltaPositions.capacity() + b.deltaNormals.capacity()) * sizeof(Vector3);
    return n;
}

void Mesh::SetData(MeshData data) {
    m_data = std::move(data);
    MarkModified();
}

void Mesh::MarkModified() {
    m_bounds = m_data.ComputeBounds();
    ++m_version;
    // Three edits between two drains raise the version by 3 but add a single queue entry.
    if (m_changeWatched && !m_changeQueued) {
        m_changeQueued = true;
        s_changed.emplace_back(this);
    }
}

void Mesh::DrainChanged(std::vector<Ref<Mesh>>& out) {
    out.clear();
    // The swap leaves the emptied buffer of `out` behind as the new queue, so its capacity is
    // reused.
    out.swap(s_changed);
    // Clearing the flag lets the next change queue the mesh again; a mesh destroyed meanwhile
    // reads null and is skipped.
    for (const Ref<Mesh>& r : out)
        if (Mesh* m = r.Get()) m->m_changeQueued = false;
}

int Mesh::GetBlendShapeIndex(const std::string& name) const {
    for (size_t i = 0; i < m_data.blendShapes.size(); ++i)
        if (m_data.blendShapes[i].name == name) return static_cast<int>(i);
    return -1;
}

std::vector<Vector3> Mesh::SmoothNormals(const MeshData& data) {
    std::vector<Vector3> normals(data.positions.size());
    for (const auto& tris : data.submeshes) {
        // An incomplete last triangle is ignored: of 7 indices, the seventh is not read.
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            if (a >= normals.size() || b >= normals.size() || c >= normals.size()) continue;
            const Vector3& pa = data.positions[a];
            // Clockwise front faces (left-handed): (b - a) x (c - a) points out of the front.
            Vector3 n = Vector3::Cross(data.positions[b] - pa, data.positions[c] - pa);
            // The cross product is left unnormalised: its length is twice the triangle's area,
            // which gives the area weighting.
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    }
    for (Vector3& n : normals) n = n.Normalized();
    return normals;
}

void Mesh::RecalculateNormals() {
    m_data.normals = SmoothNormals(m_data);
    MarkModified();
}

}  // namespace eng
