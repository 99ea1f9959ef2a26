#pragma once
// Draws a mesh deformed by weighted blend shapes (0..100 each), such as a belly that swells. The
// blended vertices are rebuilt on the CPU when a weight or the mesh changes.
#include <memory>
#include <vector>

#include "engine/object/Ref.h"
#include "engine/base/MeshData.h"
#include "engine/render/Renderer.h"

namespace eng {

class Mesh;

class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer();
    ~SkinnedMeshRenderer() override;

    eng::Mesh* SharedMesh() const;
    void SetSharedMesh(eng::Mesh* mesh);

    /// Weight of blend shape `index`, 0 for an index the mesh does not have.
    float GetBlendShapeWeight(int index) const;
    /// Sets a weight, clamped to 0..100; an index the mesh does not have is ignored.
    void SetBlendShapeWeight(int index, float weight);
    /// The deformed vertices as they are drawn now (in the renderer's local space).
    void BakeMesh(MeshData& out) const;

    void Reflect(FieldVisitor& v) override;

protected:
    bool ComputeWorldBounds(Bounds& out) override;
    void AddDrawItems(RenderContext& ctx, bool visible, bool caster) override;

private:
    bool AnyWeight() const;
    const eng::Mesh* DrawnMesh();

    Ref<eng::Mesh> m_mesh;
    AssetRef<eng::Mesh> m_meshAsset;
    std::vector<float> m_weights;
    std::unique_ptr<eng::Mesh> m_baked;
    const eng::Mesh* m_bakedFrom = nullptr;
    uint32_t m_bakedVersion = 0;
    bool m_weightsDirty = true;
};

}  // namespace eng
