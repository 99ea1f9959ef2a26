#pragma once
// Draws the mesh of the MeshFilter on the same object, one material slot per submesh.
#include "engine/object/Ref.h"
#include "engine/render/Renderer.h"

namespace eng {

class MeshFilter;

class MeshRenderer : public Renderer {
public:
    MeshRenderer();
    ~MeshRenderer() override;

protected:
    bool ComputeWorldBounds(Bounds& out) override;
    void AddDrawItems(RenderContext& ctx, bool visible, bool caster) override;
    bool CanRest() const override { return true; }
    bool RestItems(std::vector<DrawItem>& out) override;

private:
    const eng::Mesh* CurrentMesh();
    Ref<MeshFilter> m_filter;
    // World box cache, valid while neither the transform nor the mesh changed.
    const eng::Mesh* m_boundsMesh = nullptr;
    uint32_t m_boundsMeshVersion = 0, m_boundsTransformVersion = 0;
    Bounds m_worldBounds;
};

}  // namespace eng
