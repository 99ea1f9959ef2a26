/*
 * Draws the mesh held by the MeshFilter on the same object, one draw item per submesh. CurrentMesh
 * finds that mesh for the other methods. AddDrawItems submits items for a frame, while RestItems
 * collects them for a resting list and refuses renderers it cannot serve.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace eng {

MeshRenderer::MeshRenderer() = default;
MeshRenderer::~MeshRenderer() = default;

const eng::Mesh* MeshRenderer::CurrentMesh() {
    MeshFilter* f = m_filter.Get();
    // The cached filter is looked up again once it is destroyed or belongs to another object.
    if (!f || f->GetGameObject() != GetGameObject()) {
        f = GetComponent<MeshFilter>();
        m_filter = f;
    }
    return f ? f->SharedMesh() : nullptr;
}

bool MeshRenderer::ComputeWorldBounds(Bounds& out) {
    const eng::Mesh* mesh = CurrentMesh();
    if (!mesh || mesh->Data().positions.empty()) return false;
    const Transform* t = GetTransform();
    // The world box is recomputed only when the mesh, its version or the transform's version
    // differs. Vertex edits therefore show up here only after MarkModified.
    if (mesh != m_boundsMesh || mesh->Version() != m_boundsMeshVersion || t->Version() != m_boundsTransformVersion) {
        m_worldBounds = TransformBounds(t->LocalToWorldMatrix(), mesh->GetBounds());
        m_boundsMesh = mesh;
        m_boundsMeshVersion = mesh->Version();
        m_boundsTransformVersion = t->Version();
    }
    out = m_worldBounds;
    return true;
}

void MeshRenderer::AddDrawItems(RenderContext& ctx, bool visible, bool caster) {
    const eng::Mesh* mesh = CurrentMesh();
    if (!mesh) return;
    DrawItem item;
    item.mesh = mesh;
    item.model = GetTransform()->LocalToWorldMatrix();
    const int submeshes = mesh->SubMeshCount();
    for (int i = 0; i < submeshes; ++i) {
        // One item is reused across the loop; mesh and matrix stay, and only submesh and material
        // change.
        item.submesh = uint32_t(i);
        item.material = DrawMaterial(i);
        Push(ctx, item, visible, caster);
    }
}

// Returns false without a mesh, without vertices or at the first transparent material. In that
// last case items of earlier submeshes are already in `out`, so its contents count only when the
// result is true.
bool MeshRenderer::RestItems(std::vector<DrawItem>& out) {
    const eng::Mesh* mesh = CurrentMesh();
    if (!mesh || mesh->Data().positions.empty()) return false;
    DrawItem item;
    item.mesh = mesh;
    // Must follow CurrentMesh, which refreshes m_filter.
    const MeshFilter* filter = m_filter.Get();
    item.ownMesh = filter && filter->OwnsMesh();
    item.model = GetTransform()->LocalToWorldMatrix();
    item.receiveShadows = ReceiveShadows();
    if (HasInstanceColor()) {
        item.tint = Color32::From(InstanceColor());
        item.colorOverride = true;
    }
    const int submeshes = mesh->SubMeshCount();
    for (int i = 0; i < submeshes; ++i) {
        item.submesh = uint32_t(i);
        item.material = DrawMaterial(i);
        // Transparent surfaces are sorted every frame: such a renderer stays in the per-frame list.
        if (item.material->IsTransparent()) return false;
        out.push_back(item);
    }
    return true;
}

}  // namespace eng
