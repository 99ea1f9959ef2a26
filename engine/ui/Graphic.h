#pragma once
// Base of everything a canvas draws: a colour, whether it catches the pointer, and the mesh it adds
// to its canvas's batch each frame.
#include "engine/base/Color.h"
#include "engine/base/Matrix4x4.h"
#include "engine/base/Rect.h"
#include "engine/object/Component.h"
#include "engine/ui/UIMeshBuilder.h"
#include "engine/ui/UIChanges.h"

namespace eng {

class Canvas;
class RectTransform;

/// What a graphic needs to know to add its mesh. Transient.
struct UIDrawContext {
    float alpha = 1.0f;       ///< product of the canvas groups above
    float pixelScale = 1.0f;  ///< screen pixels per local unit
    const Matrix4x4* localToWorld = nullptr;
};

class Graphic : public Component {
public:
    void OnEnable() override { UIChanges::Mark(); }
    void OnDisable() override { UIChanges::Mark(); }
    Color GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; UIChanges::Mark(); }
    /// The colour's alpha alone (what fades animate).
    void SetAlpha(float a) { m_color.a = a; UIChanges::Mark(); }
    float Alpha() const { return m_color.a; }
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool on) { m_raycastTarget = on; }

    /// Fades a tint that multiplies the colour (selectables use it for their states). Unscaled time.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale = true, bool useAlpha = true);
    /// The tint now.
    Color TintColor() const;
    /// The colour drawn: colour times tint.
    Color DrawColor() const { return m_color * TintColor(); }

    RectTransform* GetRectTransform() const;
    /// The nearest canvas above (or on) this object.
    Canvas* GetCanvas() const;
    /// Whether a screen point hits this graphic (its rectangle; masks are checked by the raycaster).
    virtual bool Raycast(Vector2 screenPoint) const;
    /// Adds this graphic's quads in screen space.
    /// Canvases are built again only after a change: a graphic whose drawing depends on state of its
    /// own calls UIChanges::Mark when that state changes (the setters here do).
    virtual void PopulateMesh(UIMeshBuilder& mesh, const UIDrawContext& ctx) = 0;

    void Awake() override;
    void Reflect(FieldVisitor& v) override;

protected:
    /// Adds a quad given in local (rect) space.
    static void AddLocalQuad(UIMeshBuilder& mesh, const UIDrawContext& ctx, const Rect& local, const Rect& uv,
                             Color32 color, UIVertexMode mode, const Texture* texture);
    static void AddLocalQuad(UIMeshBuilder& mesh, const UIDrawContext& ctx, const Vector2 corners[4],
                             const Vector2 uvs[4], Color32 color, UIVertexMode mode, const Texture* texture);

    /// Adds a rounded box drawn by the shader: `quad` (local) is the area drawn, `box` (local) the box
    /// whose shape it shows; radius and softness (half-width of the edge ramp) in local units, the
    /// colours at the quad's bottom and top edges.
    static void AddLocalRoundedBox(UIMeshBuilder& mesh, const UIDrawContext& ctx, const Rect& quad,
                                   const Rect& box, float radius, float softness, Color32 bottom, Color32 top);

    Color m_color = Color::white();
    bool m_raycastTarget = true;

private:
    Color m_tintFrom = Color::white(), m_tintTo = Color::white();
    double m_tintStart = 0;
    float m_tintDuration = 0;
    bool m_tintUnscaled = true;
};

}  // namespace eng
