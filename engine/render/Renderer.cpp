/*
 * Holds a renderer's materials, colours and shadow switches and sorts what it draws into a
 * camera's lists. While enabled and not resting, a renderer sits in the static active list; the
 * render system calls Collect on it, which culls by world box, the subclass adds its items, and
 * Push picks the list for each. Changes to materials, layer, shadow switches or instance colour
 * are passed to RenderChunks, which holds the resting ones.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/RenderChunks.h"

namespace eng {

// The reference lasts only until a call that adds a bucket, because growing the vector may move
// its elements.
ParticleBucket& RenderContext::ParticlesOf(const Material* material) const {
    for (ParticleBucket& b : *particleBuckets)
        if (b.material == material) return b;
    // Buckets are kept between frames (emptied, not freed); take an empty one before making one.
    for (ParticleBucket& b : *particleBuckets)
        if (b.items.empty() && !b.material) {
            // Setting the material claims the bucket at once, so a request for another material
            // passes over it even before a particle is added.
            b.material = material;
            return b;
        }
    particleBuckets->push_back(ParticleBucket{material, {}, {}});
    return particleBuckets->back();
}

Renderer::Renderer() = default;

Renderer::~Renderer() {
    // Destroyed without OnDisable (engine teardown paths run it, but be safe for plain deletes).
    if (m_activeIndex >= 0 || m_rest != RestState::None) Renderer::OnDisable();
}

// The two lists can differ in length: one slot set from code and three named by content make
// three.
int Renderer::MaterialCount() const { return static_cast<int>(std::max(m_materials.size(), m_materialAssets.size())); }

// A slot set from code wins; when it is null or its material is gone, the lookup falls through to
// the one named by content.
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
    // Without this, setting a slot to null would bring the content's material back through
    // SharedMaterial.
    if (i < m_materialAssets.size()) m_materialAssets[i].SetPath("");
    RenderChunks::Refresh(this);
}

void Renderer::SetSharedMaterials(const std::vector<eng::Material*>& materials) {
    m_materials.assign(materials.begin(), materials.end());
    m_materialAssets.clear();
    RenderChunks::Refresh(this);
}

void Renderer::SetInstanceColor(Color color) {
    const Color32 c = Color32::From(color);
    // Compared after conversion to 8 bits per channel, so a change too small to alter a byte does
    // no work.
    if (m_hasInstanceColor && c == m_instanceColor) return;
    m_instanceColor = c;
    m_hasInstanceColor = true;
    RenderChunks::UpdateColor(this);
}

void Renderer::ClearInstanceColor() {
    if (!m_hasInstanceColor) return;
    m_hasInstanceColor = false;
    m_instanceColor = Color32(255, 255, 255, 255);
    RenderChunks::UpdateColor(this);
}

void Renderer::SetOccludedColor(Color color) {
    Color32 c = Color32::From(color);
    if (c.a == 0) c.a = 1;  // alpha 0 means none: a fully clear silhouette is the faintest one
    if (c == m_occludedColor) return;
    const bool had = HasOccludedColor();
    m_occludedColor = c;
    if (!had) RenderChunks::Refresh(this);  // out of the resting store, drawn per frame
}

void Renderer::ClearOccludedColor() {
    if (!HasOccludedColor()) return;
    m_occludedColor = Color32(0, 0, 0, 0);
}

void Renderer::SetShadowCasting(ShadowCastingMode m) {
    if (m == m_castShadows) return;
    m_castShadows = m;
    RenderChunks::Refresh(this);
}

void Renderer::SetReceiveShadows(bool r) {
    if (r == m_receiveShadows) return;
    m_receiveShadows = r;
    RenderChunks::Refresh(this);
}

void Renderer::OnLayerChanged() { RenderChunks::Refresh(this); }

bool Renderer::IsVisible() const {
    // A renderer seen in frame 7 is stamped 7 and the counter then moves to 8, so 7 + 1 >= 8
    // holds; one frame later the counter is 9 and it fails. The counter starts at 1, which leaves
    // 0 to mean never seen.
    auto recent = [](uint64_t frame) { return frame != 0 && frame + 1 >= s_renderedFrames; };
    if (m_rest == RestState::Resting) {
        for (const auto& slot : m_restSlots)
            if (recent(slot.first->visibleFrame)) return true;
        return false;
    }
    return recent(m_visibleFrame);
}

eng::Material* Renderer::Material(int index) {
    if (index < 0) return nullptr;
    eng::Material* current = SharedMaterial(index);
    // If the slot already holds a material this renderer owns, it is returned as is, so repeated
    // calls do not copy again.
    for (const auto& owned : m_owned)
        if (owned.get() == current && current) return current;
    const eng::Material* source = current ? current : FallbackMaterial();
    auto copy = std::make_unique<eng::Material>(*source);
    return SetMaterial(std::move(copy), index);
}

eng::Material* Renderer::SetMaterial(std::unique_ptr<eng::Material> material, int index) {
    if (!material || index < 0) return nullptr;
    eng::Material* raw = material.get();
    // Ownership is taken before the slot is set, since the slot itself does not own its material.
    m_owned.push_back(std::move(material));
    SetSharedMaterial(raw, index);
    return raw;
}

eng::Material* Renderer::FallbackMaterial() const { return eng::Material::Default(); }

const eng::Material* Renderer::DrawMaterial(int index) const {
    const int count = MaterialCount();
    if (count == 0) return FallbackMaterial();
    // Indices past the end use the last slot: with two slots, index 5 draws with slot 1.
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
    // Seen and casting are decided apart: a box outside the view can still shade it, and a
    // ShadowsOnly renderer is never visible. Only being seen stamps m_visibleFrame.
    const bool visible = m_castShadows != ShadowCastingMode::ShadowsOnly && ctx.frustum.Intersects(b);
    const bool caster = ctx.shadows && m_castShadows != ShadowCastingMode::Off &&
                        b.SqrDistance(ctx.shadowCentre) <= ctx.shadowRadius * ctx.shadowRadius;
    if (!visible && !caster) return;
    if (visible) m_visibleFrame = s_renderedFrames;
    AddDrawItems(ctx, visible, caster);
}

// The item is taken by value because tint, silhouette and sort distance are filled in on this
// copy.
void Renderer::Push(RenderContext& ctx, DrawItem item, bool visible, bool caster) const {
    item.receiveShadows = m_receiveShadows;
    if (m_hasInstanceColor) {
        const Color32 c = m_instanceColor;
        // Adding 127 rounds to nearest: 200 * 201 / 255 is about 157.6 and gives 158, where plain
        // division would give 157. A channel at 255 leaves the other value unchanged.
        item.tint = Color32(uint8_t((c.r * item.tint.r + 127) / 255), uint8_t((c.g * item.tint.g + 127) / 255),
                            uint8_t((c.b * item.tint.b + 127) / 255), uint8_t((c.a * item.tint.a + 127) / 255));
        item.colorOverride = true;
    }
    item.sortingOrder = m_sortingOrder;
    const bool transparent = item.material && item.material->IsTransparent();
    // Pushed before the silhouette colour is set, so the shadow copy carries none; transparent
    // items are left out of the casters.
    if (caster && !transparent) ctx.casters->push_back(item);
    if (!visible) return;
    if (!transparent && m_occludedColor.a > 0 && ctx.silhouetted) {
        item.silhouette = m_occludedColor;
        ctx.silhouetted->push_back(item);
        return;
    }
    if (transparent) {
        // A negative distance means the subclass set none; the squared distance from the camera to
        // the model's position is used.
        if (item.sortDistance < 0.0f) item.sortDistance = (item.model.GetPosition() - ctx.view->position).SqrMagnitude();
        ctx.transparent->push_back(item);
    } else {
        ctx.opaque->push_back(item);
    }
}

void Renderer::AddToActive() {
    if (m_activeIndex >= 0) return;
    m_activeIndex = static_cast<int>(s_active.size());
    s_active.push_back(this);
}

// The last renderer takes the freed place, so removal costs the same at any list length but does
// not keep order: removing A from A, B, C leaves C, B. The own index is cleared last, which also
// covers removing the last entry itself.
void Renderer::RemoveFromActive() {
    if (m_activeIndex < 0) return;
    Renderer* last = s_active.back();
    s_active[size_t(m_activeIndex)] = last;
    last->m_activeIndex = m_activeIndex;
    s_active.pop_back();
    m_activeIndex = -1;
}

void Renderer::OnEnable() {
    // A renderer already listed or resting is left alone, so it is not drawn twice.
    if (m_activeIndex >= 0 || m_rest == RestState::Resting) return;
    AddToActive();
    // Renderers that may rest join the chunk store at the next sync (they are drawn from the
    // per-frame list until then).
    if (CanRest()) RenderChunks::Admit(this);
}

// Leaves both the store and the active list, whichever it was in; RemoveFromActive does nothing
// for one that is not listed.
void Renderer::OnDisable() {
    RenderChunks::Remove(this);
    RemoveFromActive();
}

// Materials named by path and those set from code are separate fields. The instance and occluded
// colours are not visited.
void Renderer::Reflect(FieldVisitor& v) {
    v.Field("m_materials", m_materialAssets);
    v.Field("m_materialRefs", m_materials);
    v.Field("m_castShadows", m_castShadows);
    v.Field("m_receiveShadows", m_receiveShadows);
    v.Field("m_sortingOrder", m_sortingOrder);
}

}  // namespace eng
