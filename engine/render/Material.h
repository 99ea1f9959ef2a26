#pragma once
// How a surface looks: shader kind, main colour and main texture. Renderers share materials; a
// renderer's Material() makes it a private copy so that changing it leaves the others alone.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Vector2.h"
#include "engine/content/AssetRef.h"
#include "engine/object/Object.h"
#include "engine/object/Ref.h"
#include "engine/render/Texture.h"

namespace eng {

enum class MaterialShader : uint8_t {
    Lit,               ///< sun, ambient, shadows, fog
    Unlit,             ///< colour and texture only (fog still applies)
    Transparent,       ///< lit, alpha blended, drawn back to front after opaque surfaces
    TransparentUnlit,  ///< unlit, alpha blended (particles, lines, effects)
    Additive,          ///< unlit, added to what is behind (glows, sparks)
};

/// A pattern the lit shaders draw on the surface from its UVs, read as metres on the surface's own
/// plane (the wall's frame, for the pieces of a cut wall): no texture, the same cost at any size.
enum class SurfacePattern : uint8_t {
    None,     ///< the colour and texture alone
    Brick,    ///< courses of bricks in running bond, mortar joints
    Plaster,  ///< a smooth render with a faint grain
    Stone,    ///< rows of dressed stones of uneven length
};

class Material : public Object {
public:
    explicit Material(MaterialShader shader = MaterialShader::Lit, Color color = Color::white(),
                      std::string name = "Material");
    /// A copy with the same shader, colour, texture and settings (named "<name> (Instance)").
    explicit Material(const Material& source);
    ~Material() override;

    MaterialShader Shader() const { return m_shader; }
    void SetShader(MaterialShader s) { m_shader = s; }
    bool IsTransparent() const { return m_shader >= MaterialShader::Transparent; }

    Color GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    /// The texture set from code, else the one content names by resource path; null when none (the
    /// renderer samples white).
    Texture* MainTexture() const;
    void SetMainTexture(Texture* t);
    Vector2 MainTextureScale() const { return m_mainTextureScale; }
    void SetMainTextureScale(Vector2 s) { m_mainTextureScale = s; }
    Vector2 MainTextureOffset() const { return m_mainTextureOffset; }
    void SetMainTextureOffset(Vector2 o) { m_mainTextureOffset = o; }
    /// 0 matte .. 1 glossy highlight.
    float Smoothness() const { return m_smoothness; }
    void SetSmoothness(float s) { m_smoothness = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s); }
    /// Draws both faces (leaves, flat cards).
    bool DoubleSided() const { return m_doubleSided; }
    void SetDoubleSided(bool d) { m_doubleSided = d; }
    /// The surface pattern (lit shaders only).
    SurfacePattern Surface() const { return m_surface; }
    void SetSurface(SurfacePattern p) { m_surface = p; }
    /// With a pattern: the edge in metres of the blocks the surface is made of; each block's edges are
    /// bevelled, so loose blocks read as separate pieces. 0: no block edges.
    float SurfaceCell() const { return m_surfaceCell; }
    void SetSurfaceCell(float metres) { m_surfaceCell = metres < 0.0f ? 0.0f : metres; }
    /// The colour of the pattern's joints (mortar, or the cracks between stones).
    Color JointColor() const { return m_jointColor; }
    void SetJointColor(Color c) { m_jointColor = c; }
    /// Larger queues draw later; transparent shaders default to 3000, opaque ones to 2000.
    int RenderQueue() const { return m_renderQueue >= 0 ? m_renderQueue : (IsTransparent() ? 3000 : 2000); }
    void SetRenderQueue(int q) { m_renderQueue = q; }
    /// Opens round the see-through target (RenderSettings::SetSeeThroughTarget) where the surface lies
    /// between the camera and it: walls and roofs, so that what stands inside stays in sight. Lit
    /// opaque materials only; the surface still casts its shadow.
    bool SeeThrough() const { return m_seeThrough; }
    void SetSeeThrough(bool s) { m_seeThrough = s; }

    /// The built-in lit white material that renderers without one fall back to (never destroy it).
    static Material* Default();
    /// The built-in material of particles and lines: unlit, alpha blended, soft round texture.
    static Material* DefaultParticle();
    static Material* DefaultLine();

    void Reflect(FieldVisitor& v);

private:
    MaterialShader m_shader = MaterialShader::Lit;
    Color m_color = Color::white();
    Ref<Texture> m_mainTexture;
    AssetRef<Texture> m_mainTextureAsset;
    Vector2 m_mainTextureScale{1, 1};
    Vector2 m_mainTextureOffset{0, 0};
    float m_smoothness = 0.15f;
    bool m_doubleSided = false;
    int m_renderQueue = -1;
    bool m_seeThrough = false;
    SurfacePattern m_surface = SurfacePattern::None;
    float m_surfaceCell = 0.0f;
    Color m_jointColor{0.85f, 0.82f, 0.76f, 1.0f};
};

}  // namespace eng

ZD_ENUM(eng::MaterialShader, Lit, Unlit, Transparent, TransparentUnlit, Additive)
ZD_ENUM(eng::SurfacePattern, None, Brick, Plaster, Stone)
