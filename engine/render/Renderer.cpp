#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/render/Material.h"

namespace eng {

Renderer::Renderer() = default;

Renderer::~Renderer() {
    // Destroyed without OnDisable (engine teardown paths run it, but be safe for plain deletes).
    if (m_activeIndex >= 0) Renderer::OnDisable();
}

int Renderer::MaterialCount() const { return static_cast<int>(std::max(m_materials.size(), m_materialAssets.size())); }

eng::Material* Renderer::SharedMaterial(int index) const {
    if (index < 0) return nullptr;
    const size_t i = size_t(index);
    if (i < m_materials.size())
        if (eng::Material* m = m_materials[i].Get()) return m;
    return i < m_materialAssets.size() ? m_materialAssets[i].Get() : nullptr;
}

void Renderer::SetSharedMaterial(eng::Material* material, int index) {
    if (index < 0) return;
    const size_t i = size_t(index);
    if (i >= m_materials.size()) m_materials.resize(i + 1);
    m_materials[i] = material;
    if (i < m_materialAssets.size()) m_materialAssets[i].SetPath("");
}

void Renderer::SetSharedMaterials(const std::vector<eng::Material*>& materials) {
    m_materials.assign(materials.begin(), materials.end());
    m_materialAssets.clear();
}

eng::Material* Renderer::Material(int index) {
    if (index < 0) return nullptr;
    eng::Material* current = SharedMaterial(index);
    for (const auto& owned : m_owned)
        if (owned.get() == current && current) return current;
    const eng::Material* source = current ? current : FallbackMaterial();
    auto copy = std::make_unique<eng::Material>(*source);
    return SetMaterial(std::move(copy), index);
}

eng::Material* Renderer::SetMaterial(std::unique_ptr<eng::Material> material, int index) {
    if (!material || index < 0) return nullptr;
    eng::Material* raw = material.get();
    m_owned.push_back(std::move(material));
    SetSharedMaterial(raw, index);
    return raw;
}

eng::Material* Renderer::FallbackMaterial() const { return eng::Material::Default(); }

const eng::Material* Renderer::DrawMaterial(int index) const {
    const int count = MaterialCount();
    if (count == 0) return FallbackMaterial();
    const eng::Material* m = SharedMaterial(index < count ? index : count - 1);
    return m ? m : FallbackMaterial();
}

Bounds Renderer::WorldBounds() {
    Bounds b;
    if (!ComputeWorldBounds(b)) return Bounds(GetTransform()->Position(), Vector3());
    return b;
}

void Renderer::Collect(RenderContext& ctx) {
    Bounds b;
    if (!ComputeWorldBounds(b)) return;
    const bool visible = m_castShadows != ShadowCastingMode::ShadowsOnly && ctx.frustum.Intersects(b);
    const bool caster = ctx.shadows && m_castShadows != ShadowCastingMode::Off &&
                        b.SqrDistance(ctx.shadowCentre) <= ctx.shadowRadius * ctx.shadowRadius;
    if (!visible && !caster) return;
    if (visible) m_visibleFrame = s_renderedFrames;
    AddDrawItems(ctx, visible, caster);
}

void Renderer::Push(RenderContext& ctx, DrawItem item, bool visible, bool caster) const {
    item.receiveShadows = m_receiveShadows;
    item.sortingOrder = m_sortingOrder;
    const bool transparent = item.material && item.material->IsTransparent();
    if (caster && !transparent) ctx.casters->push_back(item);
    if (!visible) return;
    if (transparent) {
        if (item.sortDistance < 0.0f) item.sortDistance = (item.model.GetPosition() - ctx.view->position).SqrMagnitude();
        ctx.transparent->push_back(item);
    } else {
        ctx.opaque->push_back(item);
    }
}

void Renderer::OnEnable() {
    if (m_activeIndex >= 0) return;
    m_activeIndex = static_cast<int>(s_active.size());
    s_active.push_back(this);
}

void Renderer::OnDisable() {
    if (m_activeIndex < 0) return;
    Renderer* last = s_active.back();
    s_active[size_t(m_activeIndex)] = last;
    last->m_activeIndex = m_activeIndex;
    s_active.pop_back();
    m_activeIndex = -1;
}

void Renderer::Reflect(FieldVisitor& v) {
    v.Field("m_materials", m_materialAssets);
    v.Field("m_materialRefs", m_materials);
    v.Field("m_castShadows", m_castShadows);
    v.Field("m_receiveShadows", m_receiveShadows);
    v.Field("m_sortingOrder", m_sortingOrder);
}

}  // namespace eng
