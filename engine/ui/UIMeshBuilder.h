#pragma once
// CPU side of UI drawing: quads in screen pixels gathered in draw order into as few batches as the
// textures allow. Untextured and text quads never break a batch (text samples the shared glyph
// atlas, bound beside the sprite texture); only a change of sprite texture does.
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Vector2.h"

namespace eng {

class Texture;

/// A colour as 8-bit vertex colour, clamped and rounded.
inline Color32 ToVertexColor(Color c) {
    auto q = [](float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

/// Rounded: a plain-colour rounded box drawn by its distance field; u, v are the pixel's offset from
/// the box centre and the vertex shape holds the box (see UIRoundedShape).
enum class UIVertexMode : uint8_t { Solid = 0, Texture = 1, Glyph = 2, Rounded = 3 };

/// A rounded box in screen pixels, as the shader reads it: half extents, corner radius, and the
/// half-width of the edge ramp (0.5 is an anti-aliased edge, more blurs it into a soft shadow).
struct UIRoundedShape {
    float halfWidth = 0, halfHeight = 0, radius = 0, softness = 0.5f;
};

struct UIVertex {
    float x, y;  ///< screen pixels, origin bottom-left
    float u, v;
    Color32 color;
    uint8_t mode, pad0, pad1, pad2;
    float clipMinX, clipMinY, clipMaxX, clipMaxY;  ///< screen pixels; outside is not drawn
    UIRoundedShape shape;                          ///< Rounded quads only; zero otherwise
};

struct UIDrawBatch {
    const Texture* texture = nullptr;  ///< sprite texture of the batch's textured quads, or none
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class UIMeshBuilder {
public:
    void Clear();
    /// Clip rectangle for the quads that follow, in screen pixels; the default clips nothing.
    void SetClip(const Rect& clip);
    void ClearClip();
    const Rect& Clip() const { return m_clip; }
    bool HasClip() const { return m_hasClip; }

    /// Corners in order bottom-left, top-left, top-right, bottom-right. Quads wholly outside the clip
    /// rectangle are dropped.
    void AddQuad(const Vector2 corners[4], const Vector2 uvs[4], Color32 color, UIVertexMode mode,
                 const Texture* texture);
    /// A rounded-box quad: corners in screen pixels, `offsets` each corner's offset from the box
    /// centre in the box's own (possibly rotated) pixel frame, one colour a corner. Never breaks a batch.
    void AddRoundedQuad(const Vector2 corners[4], const Vector2 offsets[4], const Color32 colors[4],
                        const UIRoundedShape& shape);
    /// An axis-aligned quad.
    void AddRect(const Rect& r, const Rect& uv, Color32 color, UIVertexMode mode, const Texture* texture);

    const std::vector<UIVertex>& Vertices() const { return m_vertices; }
    const std::vector<uint32_t>& Indices() const { return m_indices; }
    const std::vector<UIDrawBatch>& Batches() const { return m_batches; }
    size_t QuadCount() const { return m_vertices.size() / 4; }

private:
    bool Clipped(const Vector2 c[4]) const;
    void Push(const Vector2 c[4], const Vector2 uv[4], const Color32 colors[4], UIVertexMode mode,
              const Texture* texture, const UIRoundedShape& shape);

    std::vector<UIVertex> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<UIDrawBatch> m_batches;
    Rect m_clip;
    bool m_hasClip = false;
};

}  // namespace eng
