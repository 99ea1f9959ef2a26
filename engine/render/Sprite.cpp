/*
 * Turns a pixel rectangle of a texture into texture coordinates and a quad sized in world units.
 * The quad is built on the first QuadMesh call and then reused, which works because the rectangle,
 * pivot and scale have no setters.
 */
#include "engine/render/Sprite.h"

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace eng {

Sprite::Sprite(Texture* texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : Object("Sprite"), m_texture(texture), m_rect(rect), m_pivot(pivot),
      m_pixelsPerUnit(pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f) {}

Sprite::Sprite(Texture* texture, float pixelsPerUnit)
    : Sprite(texture, Rect(0, 0, texture ? float(texture->Width()) : 1.0f, texture ? float(texture->Height()) : 1.0f),
             {0.5f, 0.5f}, pixelsPerUnit) {}

// The delegated constructor reads the size and stores the pointer while the argument still owns
// the texture; ownership moves only afterwards.
Sprite::Sprite(std::unique_ptr<Texture> texture, float pixelsPerUnit) : Sprite(texture.get(), pixelsPerUnit) {
    m_ownedTexture = std::move(texture);
}

Sprite::~Sprite() = default;

Vector2 Sprite::UvMin() const {
    const Texture* t = m_texture.Get();
    if (!t) return {0, 0};
    return {m_rect.x / float(t->Width()), m_rect.y / float(t->Height())};
}

Vector2 Sprite::UvMax() const {
    const Texture* t = m_texture.Get();
    if (!t) return {1, 1};
    return {m_rect.XMax() / float(t->Width()), m_rect.YMax() / float(t->Height())};
}

const Mesh* Sprite::QuadMesh() const {
    if (m_quad) return m_quad.get();
    MeshData d;
    Vector2 size = Size();
    // The pivot lands on the local origin: a 2 by 1 sprite with pivot (0.5, 0) spans x from -1 to
    // 1 and y from 0 to 1.
    Vector2 lo(-m_pivot.x * size.x, -m_pivot.y * size.y);
    Vector2 hi = lo + size;
    Vector2 u0 = UvMin(), u1 = UvMax();
    d.positions = {{lo.x, lo.y, 0}, {lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}};
    d.normals.assign(4, Vector3(0, 0, -1));
    d.uvs = {{u0.x, u0.y}, {u0.x, u1.y}, {u1.x, u1.y}, {u1.x, u0.y}};
    d.submeshes = {{0, 1, 2, 0, 2, 3}};
    m_quad = std::make_unique<Mesh>(std::move(d), Name() + " (Quad)");
    return m_quad.get();
}

Texture* Sprite::GetTexture() const { return m_texture.Get(); }


}  // namespace eng
