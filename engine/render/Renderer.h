#pragma once
// Base of everything the cameras draw. A renderer has material slots (shared materials, or private
// instances made on demand), shadow switches and a world-space bounding box for culling.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Bounds.h"
#include "engine/content/AssetRef.h"
#include "engine/object/Component.h"
#include "engine/object/Ref.h"
#include "engine/render/DrawItem.h"
#include "engine/render/Frustum.h"

namespace eng {

class Material;
class RenderChunks;
struct ChunkGroup;

enum class ShadowCastingMode : uint8_t { Off, On, ShadowsOnly };

/// One camera's view while renderers add their draw items. Transient.
struct RenderContext {
    const ViewState* view = nullptr;
    Frustum frustum;
    Vector3 cameraRight, cameraUp;
    bool shadows = false;
    Vector3 shadowCentre;  ///< casters inside this sphere go to the shadow pass
    float shadowRadius = 0.0f;
    std::vector<DrawItem>* opaque = nullptr;
    std::vector<DrawItem>* transparent = nullptr;
    std::vector<DrawItem>* silhouetted = nullptr;  ///< opaque items of silhouetted renderers (null: with opaque)
    std::vector<DrawItem>* casters = nullptr;
    std::vector<ParticleBucket>* particleBuckets = nullptr;  ///< particles by material
    /// The bucket of `material`'s particles (made on first use).
    ParticleBucket& ParticlesOf(const Material* material) const;
};

class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    int MaterialCount() const;
    /// The material in slot `index`, shared with other renderers: the one set from code, else the one
    /// content names by resource path; null when the slot is empty or gone.
    eng::Material* SharedMaterial(int index = 0) const;
    /// Puts a shared material in slot `index` (slots grow as needed; the slot's resource path is
    /// dropped). The renderer does not own it.
    void SetSharedMaterial(eng::Material* material, int index = 0);
    void SetSharedMaterials(const std::vector<eng::Material*>& materials);
    /// This renderer's own copy of slot `index`: made from the shared material on first use (or
    /// from the default material), owned by the renderer, so changes affect only this renderer.
    eng::Material* Material(int index = 0);
    /// Hands the renderer a material it owns from now on, in slot `index`.
    eng::Material* SetMaterial(std::unique_ptr<eng::Material> material, int index = 0);

    /// A colour this renderer draws with in place of its materials' main colour (texture, shader and
    /// the rest still come from the material). The material is not copied, so the renderer keeps
    /// batching with the others that share it: flashing a block or tinting a building costs nothing.
    void SetInstanceColor(Color color);
    /// Back to the materials' own colour.
    void ClearInstanceColor();
    bool HasInstanceColor() const { return m_hasInstanceColor; }
    /// The colour set, or white when none is.
    Color InstanceColor() const { return m_hasInstanceColor ? m_instanceColor.ToColor() : Color::white(); }

    /// Where other surfaces hide this renderer, its shape is drawn over them in this flat colour (its
    /// alpha the silhouette's opacity), so a character inside a building stays in sight. Such a renderer
    /// never rests in the chunk store.
    void SetOccludedColor(Color color);
    void ClearOccludedColor();
    bool HasOccludedColor() const { return m_occludedColor.a > 0; }
    Color OccludedColor() const { return m_occludedColor.ToColor(); }

    ShadowCastingMode ShadowCasting() const { return m_castShadows; }
    void SetShadowCasting(ShadowCastingMode m);
    bool ReceiveShadows() const { return m_receiveShadows; }
    void SetReceiveShadows(bool r);
    /// Transparent renderers draw in ascending order of this, then back to front.
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int o) { m_sortingOrder = o; }

    /// World-space box around what the renderer draws (empty size when it draws nothing).
    Bounds WorldBounds();
    /// Whether any camera drew it in the last rendered frame (for a resting renderer: its chunk's
    /// instances of its draw key).
    bool IsVisible() const;
    /// Held in the resting store (RenderChunks) rather than walked every frame.
    bool IsResting() const { return m_rest == RestState::Resting; }

    /// Renderers that are enabled on active objects and not resting, in no particular order. Transient.
    static const std::vector<Renderer*>& ActiveRenderers() { return s_active; }

    /// Culls against the context's camera and adds draw items (render system use).
    void Collect(RenderContext& ctx);
    /// Counts rendered frames for IsVisible (render system use).
    static void MarkFrameRendered() { ++s_renderedFrames; }
    /// The number IsVisible compares against (render system use).
    static uint64_t RenderedFrames() { return s_renderedFrames; }

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLayerChanged() override;

protected:
    /// Whether renderers of this type may rest in the chunk store when they keep still.
    virtual bool CanRest() const { return false; }
    /// The items a resting renderer draws (opaque only); false when it cannot rest as it is now.
    virtual bool RestItems(std::vector<DrawItem>& out) {
        (void)out;
        return false;
    }
    /// Computes the world box; false when there is nothing to draw this frame.
    virtual bool ComputeWorldBounds(Bounds& out) = 0;
    /// Adds the renderer's items for a camera that sees it (`visible`) and/or a shadow pass (`caster`).
    virtual void AddDrawItems(RenderContext& ctx, bool visible, bool caster) = 0;
    /// The material a slot draws with: the slot's material, the last slot's for extra submeshes,
    /// or the default.
    const eng::Material* DrawMaterial(int index) const;
    /// Adds `item` to the lists it belongs to.
    void Push(RenderContext& ctx, DrawItem item, bool visible, bool caster) const;
    virtual eng::Material* FallbackMaterial() const;

private:
    friend class RenderChunks;
    enum class RestState : uint8_t { None, Pending, Resting };
    void AddToActive();
    void RemoveFromActive();

    std::vector<Ref<eng::Material>> m_materials;              ///< set from code (copies keep them)
    std::vector<AssetRef<eng::Material>> m_materialAssets;    ///< named by content
    std::vector<std::unique_ptr<eng::Material>> m_owned;
    ShadowCastingMode m_castShadows = ShadowCastingMode::On;
    bool m_receiveShadows = true;
    int m_sortingOrder = 0;
    int m_activeIndex = -1;
    uint64_t m_visibleFrame = 0;
    Color32 m_instanceColor{255, 255, 255, 255};
    bool m_hasInstanceColor = false;
    Color32 m_occludedColor{0, 0, 0, 0};
    RestState m_rest = RestState::None;
    bool m_restMerge = false;  ///< joins a merged list (its instanced list was one of a few)
    uint32_t m_restVersion = 0;  ///< transform version when last seen (while not resting)
    int64_t m_restSince = 0;     ///< frame from which it kept still
    std::vector<std::pair<ChunkGroup*, uint32_t>> m_restSlots;  ///< its instances while resting
    static inline std::vector<Renderer*> s_active;
    static inline uint64_t s_renderedFrames = 1;
};

}  // namespace eng

ZD_ENUM(eng::ShadowCastingMode, Off, On, ShadowsOnly)
