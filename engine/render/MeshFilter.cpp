#include "engine/render/MeshFilter.h"

#include "engine/object/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderChunks.h"

namespace eng {

MeshFilter::MeshFilter() = default;
MeshFilter::~MeshFilter() = default;

eng::Mesh* MeshFilter::Mesh() {
    eng::Mesh* shared = SharedMesh();
    if (shared && shared == m_owned.get()) return shared;
    auto copy = std::make_unique<eng::Mesh>(shared ? shared->Data() : MeshData{},
                                            (shared ? shared->Name() : std::string("Mesh")) + " (Instance)");
    return SetMesh(std::move(copy));
}

eng::Mesh* MeshFilter::SetMesh(std::unique_ptr<eng::Mesh> mesh) {
    // The previous owned mesh may still be referenced this frame by a Ref; Refs read null once it
    // goes, which is what a destroyed asset looks like.
    m_owned = std::move(mesh);
    SetSharedMesh(m_owned.get());
    return m_owned.get();
}

void MeshFilter::Reflect(FieldVisitor& v) {
    v.Field("m_mesh", m_meshAsset);
    v.Field("m_meshRef", m_mesh);
}

eng::Mesh* MeshFilter::SharedMesh() const {
    if (eng::Mesh* m = m_mesh.Get()) return m;
    return m_meshAsset.Get();
}

void MeshFilter::SetSharedMesh(eng::Mesh* mesh) {
    m_mesh = mesh;
    m_meshAsset.SetPath("");
    // A resting renderer keeps the mesh it joined with: it joins again with this one.
    if (GetGameObject())
        if (auto* r = GetComponent<MeshRenderer>()) RenderChunks::Refresh(r);
}


}  // namespace eng
