#include "engine/render/Renderer.h"

#include "engine/object/GameObject.h"
#include "engine/render/Material.h"

namespace eng {

Renderer::Renderer() = default;

Renderer::~Renderer() {
    // Destroyed without OnDisable (engine teardown paths run it, but be safe for plain deletes).
    if (m_activeIndex >= 0) Renderer::OnDisable();
}

eng::Material* Renderer::SharedMaterial(int index) const {
    if (index < 0 || index >= MaterialCount()) return nullptr;
    return m_materials[size_t(index)].Get();
}

void Renderer::SetSharedMaterial(eng::Material* material, int index) {
    if (index < 0) return;
    if (index >= MaterialCount()) m_materials.resize(size_t(index) + 1);
    m_materials[size_t(index)] = material;
}

void Renderer::SetSharedMaterials(const std::vector<eng::Material*>& materials) {
    m_materials.assign(materials.begin(), materials.end());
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
    if (m_materials.empty()) return FallbackMaterial();
    int i = index < MaterialCount() ? index : MaterialCount() - 1;
    const eng::Material* m = m_materials[size_t(i)].Get();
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
    v.Field("m_castShadows", m_castShadows);
    v.Field("m_receiveShadows", m_receiveShadows);
    v.Field("m_sortingOrder", m_sortingOrder);
}

}  // namespace eng
