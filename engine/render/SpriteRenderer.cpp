/*
 * Draws one sprite quad, tinted by m_color and optionally mirrored, through the base class's
 * culling and Push. Bounds and drawing share Model, so the box matches the flipped quad. Without a
 * material in slot 0, the sprite's texture selects a cached one.
 */
#include "engine/render/SpriteRenderer.h"

#include <unordered_map>

#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {

// One unlit transparent material per sprite texture, shared by every sprite renderer without a
// material of its own, so that sprites of one atlas batch.
Material* SpriteMaterialFor(Texture* texture) {
    static std::unordered_map<const Texture*, std::unique_ptr<Material>> cache;
    // A null texture is a key like any other, so sprites without a texture share one plain white
    // material.
    auto& slot = cache[texture];
    if (!slot) {
        slot = std::make_unique<Material>(MaterialShader::TransparentUnlit, Color::white(), "Sprite-Default");
        slot->SetMainTexture(texture);
        // Mirroring one axis reverses the quad's winding, so it must be drawn from both sides to
        // stay visible.
        slot->SetDoubleSided(true);
    }
    return slot.get();
}

}  // namespace

SpriteRenderer::SpriteRenderer() { SetShadowCasting(ShadowCastingMode::Off); }
SpriteRenderer::~SpriteRenderer() = default;

eng::Material* SpriteRenderer::FallbackMaterial() const {
    Sprite* s = GetSprite();
    return SpriteMaterialFor(s ? s->GetTexture() : nullptr);
}

Matrix4x4 SpriteRenderer::Model() const {
    Matrix4x4 m = GetTransform()->LocalToWorldMatrix();
    // The flip is applied before the transform, so it mirrors around the pivot. With the pivot at
    // the left edge, a sprite spanning 0 to 2 then spans -2 to 0.
    if (m_flipX || m_flipY) m = m * Matrix4x4::Scale(Vector3(m_flipX ? -1.0f : 1.0f, m_flipY ? -1.0f : 1.0f, 1.0f));
    return m;
}

bool SpriteRenderer::ComputeWorldBounds(Bounds& out) {
    Sprite* s = GetSprite();
    if (!s) return false;
    out = TransformBounds(Model(), s->QuadMesh()->GetBounds());
    return true;
}

void SpriteRenderer::AddDrawItems(RenderContext& ctx, bool visible, bool caster) {
    Sprite* s = GetSprite();
    if (!s) return;
    DrawItem item;
    item.mesh = s->QuadMesh();
    item.model = Model();
    const eng::Material* m = SharedMaterial(0);
    item.material = m ? m : FallbackMaterial();
    // The colour travels with the item and leaves the shared material untouched. Push multiplies
    // it by the instance colour if one is set.
    item.tint = Color32::From(m_color);
    Push(ctx, item, visible, caster);
}

void SpriteRenderer::Reflect(FieldVisitor& v) {
    Renderer::Reflect(v);
    v.Field("m_sprite", m_spriteAsset);
    v.Field("m_spriteRef", m_sprite);
    v.Field("m_color", m_color);
    v.Field("m_flipX", m_flipX);
    v.Field("m_flipY", m_flipY);
}

Sprite* SpriteRenderer::GetSprite() const {
    if (Sprite* s = m_sprite.Get()) return s;
    return m_spriteAsset.Get();
}

void SpriteRenderer::SetSprite(Sprite* sprite) {
    m_sprite = sprite;
    m_spriteAsset.SetPath("");
}


}  // namespace eng
