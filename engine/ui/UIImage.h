#pragma once
// A sprite (or plain colour) filling the rectangle: simple, nine-sliced, tiled, or filled by an amount
// horizontally, vertically or radially. Sprites are the renderer's (a texture rectangle); the border
// that a sliced image keeps unstretched belongs to the image.
#include "engine/base/Mathf.h"
#include "engine/base/Vector2.h"
#include "engine/base/Vector4.h"
#include "engine/object/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/UIChanges.h"

namespace eng {

class UIImage : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    /// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; radial 0 bottom, 1 right,
    /// 2 top, 3 left (Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right).

    /// Null draws the plain colour. Not owned: the sprite must outlive the image's use of it.
    Sprite* GetSprite() const { return m_sprite.Get(); }
    void SetSprite(Sprite* s) { m_sprite = s; UIChanges::Mark(); }
    /// Sets the sprite and the border a sliced image keeps (left, bottom, right, top, sprite pixels).
    void SetSprite(Sprite* s, Vector4 border) {
        m_sprite = s;
        m_border = border;
        UIChanges::Mark();
    }
    Vector4 Border() const { return m_border; }
    void SetBorder(Vector4 b) { m_border = b; UIChanges::Mark(); }
    bool HasBorder() const { return m_border.x > 0 || m_border.y > 0 || m_border.z > 0 || m_border.w > 0; }
    Type GetType() const { return m_type; }
    void SetType(Type t) { m_type = t; UIChanges::Mark(); }
    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod m) { m_fillMethod = m; UIChanges::Mark(); }
    float FillAmount() const { return m_fillAmount; }
    /// Clamped to [0, 1].
    void SetFillAmount(float a);
    int FillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int o) { m_fillOrigin = o; UIChanges::Mark(); }
    bool FillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool on) { m_fillClockwise = on; UIChanges::Mark(); }
    bool FillCenter() const { return m_fillCenter; }
    void SetFillCenter(bool on) { m_fillCenter = on; UIChanges::Mark(); }
    bool PreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool on) { m_preserveAspect = on; UIChanges::Mark(); }
    /// Scales the border of sliced sprites (2 draws borders half as wide).
    float PixelsPerUnitMultiplier() const { return m_pixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float m) { m_pixelsPerUnitMultiplier = m > 0.01f ? m : 0.01f; UIChanges::Mark(); }
    /// Plain-colour images (no sprite) of the simple, sliced and linear filled types can be drawn as
    /// rounded cards: a corner radius, an outline around them, a shadow behind them and a shade from
    /// top to bottom. All in canvas units; they never break a batch.
    float CornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(float r) { m_cornerRadius = r > 0 ? r : 0; UIChanges::Mark(); }
    /// A shadow of the same shape, moved by the offset and blurred over the softness (alpha 0: none).
    void SetShadow(Color color, Vector2 offset, float softness) {
        m_shadowColor = color;
        m_shadowOffset = offset;
        m_shadowSoftness = softness > 0 ? softness : 0;
        UIChanges::Mark();
    }
    Color ShadowColor() const { return m_shadowColor; }
    void SetOutline(Color color, float width) {
        m_outlineColor = color;
        m_outlineWidth = width > 0 ? width : 0;
        UIChanges::Mark();
    }
    /// 0 is flat; g lightens the top toward white by g and darkens the bottom by g / 2.
    void SetGradient(float g) { m_gradient = Mathf::Clamp01(g); UIChanges::Mark(); }
    /// Whether this image is drawn as a rounded card (see CornerRadius).
    bool IsShaped() const;

    /// Sizes the rectangle to the sprite's size in canvas units.
    void SetNativeSize();

    void PopulateMesh(UIMeshBuilder& mesh, const UIDrawContext& ctx) override;
    float MinWidth() const override { return 0; }
    float PreferredWidth() const override;
    float MinHeight() const override { return 0; }
    float PreferredHeight() const override;
    void Reflect(FieldVisitor& v) override;

private:
    float SpriteUnitsPerPixel() const;
    void AddSimple(UIMeshBuilder& mesh, const UIDrawContext& ctx, Rect r, Color32 c);
    void AddSliced(UIMeshBuilder& mesh, const UIDrawContext& ctx, Rect r, Color32 c);
    void AddTiled(UIMeshBuilder& mesh, const UIDrawContext& ctx, Rect r, Color32 c);
    void AddFilled(UIMeshBuilder& mesh, const UIDrawContext& ctx, Rect r, Color32 c);
    void AddShaped(UIMeshBuilder& mesh, const UIDrawContext& ctx, Rect r, Color c);

    Ref<Sprite> m_sprite;
    Vector4 m_border;
    Type m_type = Type::Simple;
    FillMethod m_fillMethod = FillMethod::Radial360;
    float m_fillAmount = 1.0f;
    int m_fillOrigin = 0;
    bool m_fillClockwise = true;
    bool m_fillCenter = true;
    bool m_preserveAspect = false;
    float m_pixelsPerUnitMultiplier = 1.0f;
    float m_cornerRadius = 0;
    Color m_shadowColor{0, 0, 0, 0};
    Vector2 m_shadowOffset{0, -10};
    float m_shadowSoftness = 12;
    Color m_outlineColor{0, 0, 0, 1};
    float m_outlineWidth = 0;
    float m_gradient = 0;
};

}  // namespace eng

ZD_ENUM(eng::UIImage::Type, Simple, Sliced, Tiled, Filled)
ZD_ENUM(eng::UIImage::FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)
