#pragma once
// Draws a sprite as a flat quad facing -z, tinted by a colour. Sprites of one texture batch together
// whatever their colours.
#include "engine/base/Color.h"
#include "engine/object/Ref.h"
#include "engine/render/Renderer.h"

namespace eng {

class Sprite;

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer();
    ~SpriteRenderer() override;

    Sprite* GetSprite() const;
    void SetSprite(Sprite* sprite);
    Color GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    bool FlipX() const { return m_flipX; }
    void SetFlipX(bool f) { m_flipX = f; }
    bool FlipY() const { return m_flipY; }
    void SetFlipY(bool f) { m_flipY = f; }

    void Reflect(FieldVisitor& v) override;

protected:
    bool ComputeWorldBounds(Bounds& out) override;
    void AddDrawItems(RenderContext& ctx, bool visible, bool caster) override;
    eng::Material* FallbackMaterial() const override;

private:
    Matrix4x4 Model() const;
    Ref<Sprite> m_sprite;
    AssetRef<Sprite> m_spriteAsset;
    Color m_color = Color::white();
    bool m_flipX = false, m_flipY = false;
};

}  // namespace eng
