/*
 * Turns a UI image into quads. PopulateMesh takes the rectangle and the faded draw colour, chooses
 * a drawing path and passes the geometry to the mesh builder. Plain-colour images with a corner
 * radius, shadow, outline or gradient can go to AddShaped; the rest are first shrunk to the
 * sprite's aspect ratio if asked, then drawn as simple, sliced, tiled or filled. Sliced images
 * without a border and tiled ones needing too many tiles become one simple quad. The Add methods
 * rely on checks made in PopulateMesh, such as a rectangle of positive size, so new callers must
 * make them too.
 */
#include "engine/ui/UIImage.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Mathf.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void UIImage::SetFillAmount(float a) {
    m_fillAmount = Mathf::Clamp01(a);
    UIChanges::Mark();
}

namespace {
// Texture coordinates of a sprite's rectangle: xmin, ymin, xmax, ymax.
Vector4 OuterUV(const Sprite& s) {
    return {s.UvMin().x, s.UvMin().y, s.UvMax().x, s.UvMax().y};
}
}  // namespace

// Gives 1 without a sprite or with a density that is not positive, which also keeps the division
// valid. At 50 pixels per unit the result is 2, so a sprite 64 pixels wide prefers 128 canvas
// units.
float UIImage::SpriteUnitsPerPixel() const {
    // Canvas units per sprite pixel: 100 pixels per unit is one canvas unit per pixel.
    Sprite* s = m_sprite.Get();
    return s && s->PixelsPerUnit() > 0 ? 100.0f / s->PixelsPerUnit() : 1.0f;
}

float UIImage::PreferredWidth() const {
    Sprite* s = m_sprite.Get();
    return s ? s->TextureRect().width * SpriteUnitsPerPixel() : 0;
}
float UIImage::PreferredHeight() const {
    Sprite* s = m_sprite.Get();
    return s ? s->TextureRect().height * SpriteUnitsPerPixel() : 0;
}

void UIImage::SetNativeSize() {
    if (!m_sprite.Get()) return;
    auto* rt = GetRectTransform();
    // The anchors are brought together so that the size delta alone gives the rectangle's size.
    rt->SetAnchorMax(rt->AnchorMin());
    rt->SetSizeDelta({PreferredWidth(), PreferredHeight()});
}

void UIImage::PopulateMesh(UIMeshBuilder& mesh, const UIDrawContext& ctx) {
    Sprite* sprite = m_sprite.Get();
    if (sprite && !sprite->GetTexture()) sprite = nullptr;  // its texture is gone: draw the colour
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    Rect r = rt->GetRect();
    // Later steps divide by the width and height: the aspect test below and the texture mapping of
    // radial fills.
    if (r.width <= 0 || r.height <= 0) return;
    Color c = DrawColor();
    c.a *= ctx.alpha;
    // Shaped images take the float colour, because the shadow and outline multiply its alpha by
    // their own before rounding to 8 bits.
    if (IsShaped()) {
        AddShaped(mesh, ctx, r, c);
        return;
    }
    Color32 c32 = ToVertexColor(c);
    if (c32.a == 0) return;
    // Shrinks one side and keeps the other; the pivot decides where the spare room goes. A 100 x
    // 50 sprite in a 300 x 100 rectangle has aspect 2 against 3, so the width becomes 200 and,
    // with a pivot of 0.5, x moves right by 50. Sliced and tiled images skip this, as they adapt
    // to the rectangle in their own way.
    if (m_preserveAspect && sprite && (m_type == Type::Simple || m_type == Type::Filled)) {
        float aspect = sprite->TextureRect().width / std::max(1.0f, sprite->TextureRect().height);
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * rt->Pivot().x;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * rt->Pivot().y;
            r.height = h;
        }
    }
    switch (m_type) {
        case Type::Simple:
            AddSimple(mesh, ctx, r, c32);
            break;
        case Type::Sliced:
            // AddSliced dereferences the sprite and its texture unchecked, so this test must stay
            // in front of it. The local pointer is already null when the texture is gone.
            if (sprite && HasBorder())
                AddSliced(mesh, ctx, r, c32);
            else
                AddSimple(mesh, ctx, r, c32);
            break;
        case Type::Tiled:
            AddTiled(mesh, ctx, r, c32);
            break;
        case Type::Filled:
            AddFilled(mesh, ctx, r, c32);
            break;
    }
}

bool UIImage::IsShaped() const {
    // A sprite whose texture is gone counts as no sprite, matching PopulateMesh, so the image can
    // still be drawn as a card.
    if (m_sprite.Get() && m_sprite.Get()->GetTexture()) return false;
    if (m_cornerRadius <= 0 && m_shadowColor.a <= 0 && m_outlineWidth <= 0 && m_gradient <= 0) return false;
    // Radial fills are left out because AddShaped cuts a filled image along one axis only:
    // anything not horizontal is treated there as vertical.
    return m_type == Type::Simple || m_type == Type::Sliced ||
           (m_type == Type::Filled &&
            (m_fillMethod == FillMethod::Horizontal || m_fillMethod == FillMethod::Vertical));
}

// Draws back to front: shadow, outline, then the card itself. Quads keep the order they are added
// in, so moving a step would put the shadow or outline over the card.
void UIImage::AddShaped(UIMeshBuilder& mesh, const UIDrawContext& ctx, Rect r, Color c) {
    Rect box = r;
    if (m_type == Type::Filled) {
        // The filled part is a rounded box of its own, so a bar keeps round ends as it grows.
        if (m_fillAmount <= 0.001f) return;
        bool fromEnd = m_fillOrigin == 1;
        if (m_fillMethod == FillMethod::Horizontal) {
            box.width = r.width * m_fillAmount;
            if (fromEnd) box.x = r.XMax() - box.width;
        } else {
            box.height = r.height * m_fillAmount;
            if (fromEnd) box.y = r.YMax() - box.height;
        }
    }
    if (c.a <= 0) return;
    // Shadow and outline fade with the card.
    if (m_shadowColor.a > 0) {
        Color sc = m_shadowColor;
        sc.a *= c.a;
        Color32 s32 = ToVertexColor(sc);
        Rect sbox(box.x + m_shadowOffset.x, box.y + m_shadowOffset.y, box.width, box.height);
        // The shadow follows the outlined card, so its box grows by the outline width; the quad
        // grows by the softness as well, to leave room for the blurred edge. With an outline of 2
        // and a softness of 12, the box grows by 2 on each side and the quad by 14.
        float grow = m_shadowSoftness + m_outlineWidth;
        Rect sb = Rect::MinMax(sbox.XMin() - m_outlineWidth, sbox.YMin() - m_outlineWidth,
                               sbox.XMax() + m_outlineWidth, sbox.YMax() + m_outlineWidth);
        Rect quad = Rect::MinMax(sbox.XMin() - grow, sbox.YMin() - grow, sbox.XMax() + grow, sbox.YMax() + grow);
        AddLocalRoundedBox(mesh, ctx, quad, sb, m_cornerRadius + m_outlineWidth, m_shadowSoftness, s32, s32);
    }
    if (m_outlineWidth > 0 && m_outlineColor.a > 0) {
        Color oc = m_outlineColor;
        oc.a *= c.a;
        Color32 o32 = ToVertexColor(oc);
        // The outline is a full box, larger by its width on each side, and the card drawn over it
        // leaves the rim showing. Adding the width to the radius keeps the two curves concentric.
        Rect ob = Rect::MinMax(box.XMin() - m_outlineWidth, box.YMin() - m_outlineWidth, box.XMax() + m_outlineWidth,
                               box.YMax() + m_outlineWidth);
        AddLocalRoundedBox(mesh, ctx, ob, ob, m_cornerRadius + m_outlineWidth, 0, o32, o32);
    }
    Color top = c, bottom = c;
    if (m_gradient > 0) {
        top = Color::Lerp(c, Color::white(), m_gradient);
        bottom = Color::Lerp(c, Color::black(), m_gradient * 0.5f);
        // The shade changes only the colour; the card's alpha is put back whatever the blend made
        // of it.
        top.a = bottom.a = c.a;
    }
    // The bottom colour is passed before the top one.
    AddLocalRoundedBox(mesh, ctx, box, box, m_cornerRadius, 0, ToVertexColor(bottom), ToVertexColor(top));
}

void UIImage::AddSimple(UIMeshBuilder& mesh, const UIDrawContext& ctx, Rect r, Color32 c) {
    Sprite* sprite = m_sprite.Get();
    if (!sprite || !sprite->GetTexture()) {
        AddLocalQuad(mesh, ctx, r, Rect(0, 0, 1, 1), c, UIVertexMode::Solid, nullptr);
        return;
    }
    Vector4 uv = OuterUV(*sprite);
    AddLocalQuad(mesh, ctx, r, Rect::MinMax(uv.x, uv.y, uv.z, uv.w), c, UIVertexMode::Texture,
                 sprite->GetTexture());
}

void UIImage::AddSliced(UIMeshBuilder& mesh, const UIDrawContext& ctx, Rect r, Color32 c) {
    const Sprite& s = *m_sprite.Get();
    const Texture* texture = s.GetTexture();
    Vector4 b = m_border;
    // Only the drawn size of the border is scaled; the texture coordinates below use the raw
    // sprite pixels. A border of 20 pixels at 100 pixels per unit and a multiplier of 2 is drawn
    // 10 units wide.
    float k = SpriteUnitsPerPixel() / m_pixelsPerUnitMultiplier;
    float left = b.x * k, bottom = b.y * k, right = b.z * k, top = b.w * k;
    // Borders wider than the rectangle shrink in proportion, as a pill keeps its round ends.
    if (left + right > r.width && left + right > 0) {
        float f = r.width / (left + right);
        left *= f;
        right *= f;
    }
    if (top + bottom > r.height && top + bottom > 0) {
        float f = r.height / (top + bottom);
        top *= f;
        bottom *= f;
    }
    float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    Rect tr = s.TextureRect();
    // Four cuts along each axis bound the nine cells, and the same index in the position and
    // texture arrays names the same cut. If borders of 30 and 30 must fit a width of 40, both
    // shrink to 20 and the middle column has no width left, so the loop skips it.
    const float xs[4] = {r.XMin(), r.XMin() + left, r.XMax() - right, r.XMax()};
    const float ys[4] = {r.YMin(), r.YMin() + bottom, r.YMax() - top, r.YMax()};
    const float us[4] = {tr.XMin() / tw, (tr.XMin() + b.x) / tw, (tr.XMax() - b.z) / tw, tr.XMax() / tw};
    const float vs[4] = {tr.YMin() / th, (tr.YMin() + b.y) / th, (tr.YMax() - b.w) / th, tr.YMax() / th};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !m_fillCenter) continue;
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
            AddLocalQuad(mesh, ctx, Rect::MinMax(xs[x], ys[y], xs[x + 1], ys[y + 1]),
                         Rect::MinMax(us[x], vs[y], us[x + 1], vs[y + 1]), c, UIVertexMode::Texture, texture);
        }
}

void UIImage::AddTiled(UIMeshBuilder& mesh, const UIDrawContext& ctx, Rect r, Color32 c) {
    Sprite* sprite = m_sprite.Get();
    if (!sprite || !sprite->GetTexture()) {
        AddSimple(mesh, ctx, r, c);
        return;
    }
    float k = SpriteUnitsPerPixel() / m_pixelsPerUnitMultiplier;
    float tileW = sprite->TextureRect().width * k, tileH = sprite->TextureRect().height * k;
    // Also keeps zero-sized tiles out of the division below and out of the loops, which advance by
    // the tile size.
    if (tileW <= 0.5f || tileH <= 0.5f) return;
    Vector4 uv = OuterUV(*sprite);
    // Cap the tile count so a tiny sprite on a huge rectangle cannot flood the batch.
    const int maxTiles = 4096;
    if ((r.width / tileW) * (r.height / tileH) > maxTiles) {
        AddSimple(mesh, ctx, r, c);
        return;
    }
    // The last row and column are cut at the rectangle, and their texture range is cut by the same
    // share. Tiles of 32 across 100 units start at 0, 32, 64 and 96; the last is 4 wide and shows
    // the first eighth of the sprite. The small margin stops rounding in the running sum from
    // adding a sliver.
    for (float y = r.YMin(); y < r.YMax() - 1e-3f; y += tileH)
        for (float x = r.XMin(); x < r.XMax() - 1e-3f; x += tileW) {
            float x1 = std::min(x + tileW, r.XMax()), y1 = std::min(y + tileH, r.YMax());
            float u1 = uv.x + (uv.z - uv.x) * (x1 - x) / tileW, v1 = uv.y + (uv.w - uv.y) * (y1 - y) / tileH;
            AddLocalQuad(mesh, ctx, Rect::MinMax(x, y, x1, y1), Rect::MinMax(uv.x, uv.y, u1, v1), c,
                         UIVertexMode::Texture, sprite->GetTexture());
        }
}

void UIImage::AddFilled(UIMeshBuilder& mesh, const UIDrawContext& ctx, Rect r, Color32 c) {
    if (m_fillAmount <= 0.001f) return;
    Sprite* sprite = m_sprite.Get();
    if (sprite && !sprite->GetTexture()) sprite = nullptr;
    Vector4 uv = sprite ? OuterUV(*sprite) : Vector4(0, 0, 1, 1);
    UIVertexMode mode = sprite ? UIVertexMode::Texture : UIVertexMode::Solid;
    const Texture* tex = sprite ? sprite->GetTexture() : nullptr;
    Rect uvr = Rect::MinMax(uv.x, uv.y, uv.z, uv.w);
    if (m_fillMethod == FillMethod::Horizontal || m_fillMethod == FillMethod::Vertical) {
        bool horizontal = m_fillMethod == FillMethod::Horizontal;
        bool fromEnd = m_fillOrigin == 1;
        Rect q = r, t = uvr;
        // The quad and its texture range are cut by the same share, so the sprite is uncovered
        // rather than squeezed. At 0.25 of a 200 wide rectangle the quad is 50 wide, and filling
        // from the end places it against the right edge with the last quarter of the texture.
        if (horizontal) {
            q.width = r.width * m_fillAmount;
            t.width = uvr.width * m_fillAmount;
            if (fromEnd) {
                q.x = r.XMax() - q.width;
                t.x = uvr.XMax() - t.width;
            }
        } else {
            q.height = r.height * m_fillAmount;
            t.height = uvr.height * m_fillAmount;
            if (fromEnd) {
                q.y = r.YMax() - q.height;
                t.y = uvr.YMax() - t.height;
            }
        }
        AddLocalQuad(mesh, ctx, q, t, c, mode, tex);
        return;
    }
    // Radial: a fan of thin wedges from the centre of the sweep, each clipped to the rectangle.
    float sweep = m_fillMethod == FillMethod::Radial90    ? 90.0f
                  : m_fillMethod == FillMethod::Radial180 ? 180.0f
                                                          : 360.0f;
    Vector2 centre = r.Center();
    float startDeg = 0;
    // Wraps any origin into 0 to 3, negative ones included, so it can index the tables below: -1
    // becomes 3 and 5 becomes 1.
    int o = ((m_fillOrigin % 4) + 4) % 4;
    if (m_fillMethod == FillMethod::Radial360) {
        const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left (angles from +x, CCW)
        startDeg = starts[o];
    } else if (m_fillMethod == FillMethod::Radial180) {
        const Vector2 centres[4] = {{r.Center().x, r.YMin()},
                                    {r.XMin(), r.Center().y},
                                    {r.Center().x, r.YMax()},
                                    {r.XMax(), r.Center().y}};
        // Each start angle pairs with the centre at the same index. Clockwise from the bottom
        // edge, the sweep runs from 180 down to 0, over the area above the centre.
        const float starts[4] = {180, 90, 0, 270};
        centre = centres[o];
        startDeg = starts[o];
        if (!m_fillClockwise) startDeg -= 180;
    } else {
        const Vector2 corners[4] = {
            {r.XMin(), r.YMin()}, {r.XMin(), r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.YMin()}};
        // Clockwise from the bottom-left corner, the sweep runs from 90 down to 0, the quarter
        // turn that faces into the rectangle.
        const float starts[4] = {90, 0, 270, 180};
        centre = corners[o];
        startDeg = starts[o];
        if (!m_fillClockwise) startDeg -= 90;
    }
    float dir = m_fillClockwise ? -1.0f : 1.0f;
    if (m_fillMethod != FillMethod::Radial360 && !m_fillClockwise) {
        startDeg += sweep;
    }
    auto toUv = [&](Vector2 p) {
        return Vector2(uvr.x + (p.x - r.x) / r.width * uvr.width,
                       uvr.y + (p.y - r.y) / r.height * uvr.height);
    };
    // The point where a ray from the centre leaves the rectangle.
    auto edge = [&](float deg) {
        float a = deg * Mathf::Deg2Rad;
        Vector2 d(std::cos(a), std::sin(a));
        float t = 1e9f;
        // Takes the nearest side the ray is heading for. The 1e-6 threshold matters when the
        // centre lies on a side: at 90 degrees the float cosine is a tiny nonzero number, and
        // testing the side under the centre would give a distance of 0 and collapse the wedge.
        if (d.x > 1e-6f) t = std::min(t, (r.XMax() - centre.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, (r.XMin() - centre.x) / d.x);
        if (d.y > 1e-6f) t = std::min(t, (r.YMax() - centre.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, (r.YMin() - centre.y) / d.y);
        return centre + d * std::max(0.0f, t);
    };
    float total = sweep * m_fillAmount;
    // One wedge for every 6 degrees begun, and at least one: half of a full circle is 180 degrees
    // and takes 30 wedges.
    int segments = std::max(1, static_cast<int>(std::ceil(total / 6.0f)));
    for (int i = 0; i < segments; ++i) {
        float a0 = startDeg + dir * total * i / segments, a1 = startDeg + dir * total * (i + 1) / segments;
        Vector2 p0 = edge(a0), p1 = edge(a1), pm = edge((a0 + a1) * 0.5f);
        // Wedge as a quad: centre, first edge point, the middle edge point (keeps corners), second.
        const Vector2 q[4] = {centre, p0, pm, p1};
        const Vector2 t[4] = {toUv(centre), toUv(p0), toUv(pm), toUv(p1)};
        AddLocalQuad(mesh, ctx, q, t, c, mode, tex);
    }
}

void UIImage::Reflect(FieldVisitor& v) {
    // The base class's fields are visited first. The strings are spelled apart from the members
    // (m_Type for m_type), so renaming a member leaves the name the visitor sees unchanged.
    Graphic::Reflect(v);
    v.Field("m_Type", m_type);
    v.Field("m_FillMethod", m_fillMethod);
    v.Field("m_FillAmount", m_fillAmount);
    v.Field("m_FillOrigin", m_fillOrigin);
    v.Field("m_FillClockwise", m_fillClockwise);
    v.Field("m_FillCenter", m_fillCenter);
    v.Field("m_PreserveAspect", m_preserveAspect);
    v.Field("m_PixelsPerUnitMultiplier", m_pixelsPerUnitMultiplier);
    v.Field("m_Sprite", m_sprite);
    v.Field("m_Border", m_border);
    v.Field("m_CornerRadius", m_cornerRadius);
    v.Field("m_ShadowColor", m_shadowColor);
    v.Field("m_ShadowOffset", m_shadowOffset);
    v.Field("m_ShadowSoftness", m_shadowSoftness);
    v.Field("m_OutlineColor", m_outlineColor);
    v.Field("m_OutlineWidth", m_outlineWidth);
    v.Field("m_Gradient", m_gradient);
}

}  // namespace eng
