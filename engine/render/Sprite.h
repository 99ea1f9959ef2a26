#pragma once
// A rectangle of a texture with a pivot, drawn by sprite renderers and UI images.
#include <memory>

#include "engine/base/Rect.h"
#include "engine/base/Vector2.h"
#include "engine/object/Object.h"
#include "engine/object/Ref.h"

namespace eng {

class Texture;
class Mesh;

class Sprite : public Object {
public:
    /// `rect` in texture pixels from the bottom-left; `pivot` normalised within the rect (0.5, 0.5 centre).
    Sprite(Texture* texture, Rect rect, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
    /// The whole texture.
    explicit Sprite(Texture* texture, float pixelsPerUnit = 100.0f);
    /// The whole texture, which the sprite owns from now on (sprites loaded from image files).
    explicit Sprite(std::unique_ptr<Texture> texture, float pixelsPerUnit = 100.0f);
    ~Sprite() override;

    Texture* GetTexture() const;
    Rect TextureRect() const { return m_rect; }
    Vector2 Pivot() const { return m_pivot; }
    float PixelsPerUnit() const { return m_pixelsPerUnit; }
    /// Size in world units.
    Vector2 Size() const { return m_rect.Size() / m_pixelsPerUnit; }
    /// Texture coordinates of the rect: min corner, max corner.
    Vector2 UvMin() const;
    Vector2 UvMax() const;
    /// A quad of Size() around the pivot, facing -z; built on first use.
    const Mesh* QuadMesh() const;

private:
    std::unique_ptr<Texture> m_ownedTexture;
    Ref<Texture> m_texture;
    Rect m_rect;
    Vector2 m_pivot;
    float m_pixelsPerUnit;
    mutable std::unique_ptr<Mesh> m_quad;
};

}  // namespace eng
