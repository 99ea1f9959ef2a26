/*
 * Collects quads as vertices, indices and batches in the order they are added. The public Add
 * methods drop invisible or clipped quads and pass the rest to Push, which extends the last batch
 * or opens a new one. The current clip rectangle is copied into each vertex, so set it before
 * adding the quads it applies to; changing it does not split a batch.
 */
#include "engine/ui/UIMeshBuilder.h"

#include <algorithm>

namespace eng {

namespace {
constexpr float NO_CLIP = 1e9f;
}

void UIMeshBuilder::Clear() {
    m_vertices.clear();
    m_indices.clear();
    m_batches.clear();
    ClearClip();
}

void UIMeshBuilder::SetClip(const Rect& clip) {
    m_clip = clip;
    m_hasClip = true;
}

void UIMeshBuilder::ClearClip() {
    // Push copies this rectangle even when no clip is set, so it must be large enough to cut
    // nothing.
    m_clip = Rect(-NO_CLIP, -NO_CLIP, 2 * NO_CLIP, 2 * NO_CLIP);
    m_hasClip = false;
}

// Tests the bounding box of the corners, so a rotated quad near a clip corner may be kept although
// it lies outside; the clip stored in its vertices still applies.
bool UIMeshBuilder::Clipped(const Vector2 c[4]) const {
    if (!m_hasClip) return false;
    float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return maxX <= m_clip.XMin() || minX >= m_clip.XMax() || maxY <= m_clip.YMin() || minY >= m_clip.YMax();
}

void UIMeshBuilder::AddQuad(const Vector2 c[4], const Vector2 uv[4], Color32 color, UIVertexMode mode,
                            const Texture* texture) {
    if (color.a == 0 || Clipped(c)) return;
    const Color32 colors[4] = {color, color, color, color};
    Push(c, uv, colors, mode, texture, UIRoundedShape{0, 0, 0, 0});
}

void UIMeshBuilder::AddRoundedQuad(const Vector2 c[4], const Vector2 offsets[4], const Color32 colors[4],
                                   const UIRoundedShape& shape) {
    // The combined alphas are zero only if all four corners are transparent.
    if ((colors[0].a | colors[1].a | colors[2].a | colors[3].a) == 0 || Clipped(c)) return;
    Push(c, offsets, colors, UIVertexMode::Rounded, nullptr, shape);
}

void UIMeshBuilder::Push(const Vector2 c[4], const Vector2 uv[4], const Color32 colors[4], UIVertexMode mode,
                         const Texture* texture, const UIRoundedShape& shape) {
    // A texture passed with another mode is ignored, so it cannot split a batch.
    if (mode != UIVertexMode::Texture) texture = nullptr;
    bool newBatch =
        m_batches.empty() || (texture && m_batches.back().texture && m_batches.back().texture != texture);
    if (newBatch) {
        UIDrawBatch b;
        b.firstIndex = static_cast<uint32_t>(m_indices.size());
        m_batches.push_back(b);
    }
    UIDrawBatch& batch = m_batches.back();
    // A batch begun without a texture adopts the first one to arrive. Solid, texture A, solid
    // makes one batch; a quad with texture B then opens the second.
    if (texture) batch.texture = texture;
    uint32_t base = static_cast<uint32_t>(m_vertices.size());
    for (int i = 0; i < 4; ++i) {
        UIVertex v;
        v.x = c[i].x;
        v.y = c[i].y;
        v.u = uv[i].x;
        v.v = uv[i].y;
        v.color = colors[i];
        v.mode = static_cast<uint8_t>(mode);
        v.pad0 = v.pad1 = v.pad2 = 0;
        v.clipMinX = m_clip.XMin();
        v.clipMinY = m_clip.YMin();
        v.clipMaxX = m_clip.XMax();
        v.clipMaxY = m_clip.YMax();
        v.shape = shape;
        m_vertices.push_back(v);
    }
    // Two triangles share the diagonal from the first to the third corner: with base 4 the indices
    // are 4, 5, 6 and 4, 6, 7.
    const uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    m_indices.insert(m_indices.end(), quad, quad + 6);
    batch.indexCount += 6;
}

void UIMeshBuilder::AddRect(const Rect& r, const Rect& uv, Color32 color, UIVertexMode mode,
                            const Texture* texture) {
    const Vector2 c[4] = {
        {r.XMin(), r.YMin()}, {r.XMin(), r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.YMin()}};
    const Vector2 t[4] = {
        {uv.XMin(), uv.YMin()}, {uv.XMin(), uv.YMax()}, {uv.XMax(), uv.YMax()}, {uv.XMax(), uv.YMin()}};
    AddQuad(c, t, color, mode, texture);
}

}  // namespace eng
