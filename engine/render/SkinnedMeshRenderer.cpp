/*
 * Blends weighted shape offsets into a private copy of the mesh and draws that copy in place of
 * the shared one. Bounds and draw items both go through DrawnMesh, which returns the shared mesh
 * while every weight is zero and otherwise rebuilds the copy only if it is stale. The setters just
 * raise m_weightsDirty, so several changes between draws cost one rebuild.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/render/Mesh.h"

namespace eng {

SkinnedMeshRenderer::SkinnedMeshRenderer() = default;
SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;

// Weights are kept across a mesh change; those beyond the new mesh's shapes are skipped when
// baking.
void SkinnedMeshRenderer::SetSharedMesh(eng::Mesh* mesh) {
    m_mesh = mesh;
    m_meshAsset.SetPath("");
    m_weightsDirty = true;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || size_t(index) >= m_weights.size()) return 0.0f;
    return m_weights[size_t(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    const eng::Mesh* mesh = SharedMesh();
    // The index is checked against the current mesh, so the mesh must be set before its weights.
    if (index < 0 || !mesh || index >= mesh->BlendShapeCount()) return;
    if (size_t(index) >= m_weights.size()) m_weights.resize(size_t(index) + 1, 0.0f);
    weight = std::clamp(weight, 0.0f, 100.0f);
    if (m_weights[size_t(index)] == weight) return;
    m_weights[size_t(index)] = weight;
    m_weightsDirty = true;
}

bool SkinnedMeshRenderer::AnyWeight() const {
    for (float w : m_weights)
        if (w != 0.0f) return true;
    return false;
}

void SkinnedMeshRenderer::BakeMesh(MeshData& out) const {
    const eng::Mesh* mesh = SharedMesh();
    if (!mesh) {
        out = MeshData{};
        return;
    }
    const MeshData& src = mesh->Data();
    out = src;
    out.blendShapes.clear();
    const size_t n = src.positions.size();
    // The normal offsets below index one normal per vertex, so a missing or mismatched array is
    // rebuilt first.
    if (out.normals.size() != n) out.normals = Mesh::SmoothNormals(src);
    bool normalsMoved = false;
    for (size_t s = 0; s < src.blendShapes.size() && s < m_weights.size(); ++s) {
        // A weight of 50 gives 0.5, so an offset of (0, 2, 0) moves its vertex up by 1. Shapes add
        // up, each measured from the undeformed mesh.
        const float w = m_weights[s] / 100.0f;
        if (w == 0.0f) continue;
        const BlendShapeData& shape = src.blendShapes[s];
        const size_t count = std::min(n, shape.deltaPositions.size());
        for (size_t i = 0; i < count; ++i) out.positions[i] += shape.deltaPositions[i] * w;
        if (shape.deltaNormals.size() >= n) {
            for (size_t i = 0; i < n; ++i) out.normals[i] += shape.deltaNormals[i] * w;
            normalsMoved = true;
        }
    }
    // Normals are scaled back to unit length once, after all shapes are summed, so the order of
    // shapes does not skew the blend.
    if (normalsMoved)
        for (Vector3& v : out.normals) v = v.Normalized();
}

const eng::Mesh* SkinnedMeshRenderer::DrawnMesh() {
    const eng::Mesh* mesh = SharedMesh();
    if (!mesh) return nullptr;
    if (!AnyWeight()) return mesh;
    // The version check catches edits made inside the same mesh object, which the pointer
    // comparison cannot see.
    if (m_weightsDirty || m_bakedFrom != mesh || m_bakedVersion != mesh->Version() || !m_baked) {
        MeshData baked;
        BakeMesh(baked);
        if (!m_baked) {
            m_baked = std::make_unique<eng::Mesh>(MeshData{}, mesh->Name() + " (Baked)");
            m_baked->SetDynamic(true);
        }
        m_baked->SetData(std::move(baked));
        m_bakedFrom = mesh;
        m_bakedVersion = mesh->Version();
        m_weightsDirty = false;
    }
    return m_baked.get();
}

bool SkinnedMeshRenderer::ComputeWorldBounds(Bounds& out) {
    const eng::Mesh* mesh = DrawnMesh();
    if (!mesh || mesh->Data().positions.empty()) return false;
    // The box comes from the deformed mesh, so parts pushed outside the original shape are not
    // culled.
    out = TransformBounds(GetTransform()->LocalToWorldMatrix(), mesh->GetBounds());
    return true;
}

void SkinnedMeshRenderer::AddDrawItems(RenderContext& ctx, bool visible, bool caster) {
    const eng::Mesh* mesh = DrawnMesh();
    if (!mesh) return;
    DrawItem item;
    item.mesh = mesh;
    item.model = GetTransform()->LocalToWorldMatrix();
    for (int i = 0; i < mesh->SubMeshCount(); ++i) {
        item.submesh = uint32_t(i);
        item.material = DrawMaterial(i);
        Push(ctx, item, visible, caster);
    }
}

void SkinnedMeshRenderer::Reflect(FieldVisitor& v) {
    Renderer::Reflect(v);
    v.Field("m_mesh", m_meshAsset);
    v.Field("m_meshRef", m_mesh);
    v.Field("m_blendShapeWeights", m_weights);
    // Loading writes m_weights directly and bypasses the setter, so its clamping and dirty flag
    // are repeated here.
    if (v.AssignsFields()) {
        for (float& w : m_weights) w = std::clamp(w, 0.0f, 100.0f);
        m_weightsDirty = true;
    }
}

eng::Mesh* SkinnedMeshRenderer::SharedMesh() const {
    if (eng::Mesh* m = m_mesh.Get()) return m;
    return m_meshAsset.Get();
}


}  // namespace eng
