/*
 * Holds a material's shader choice, colours, texture and surface settings, and builds the shared
 * default materials. The main texture has two sources, a handle set at run time and an asset
 * reference, and MainTexture prefers the handle. Reflect visits the asset reference only. The
 * defaults are created on first use and never deleted, so a change to one shows in everything that
 * uses it.
 */
#include "engine/render/Material.h"

#include <cmath>
#include <vector>

namespace eng {

Material::Material(MaterialShader shader, Color color, std::string name)
    : Object(std::move(name)), m_shader(shader), m_color(color) {}

// The copy is a separate object with its own name, but it refers to the same texture as the
// source. A new field must be added to this list by hand, or copies will silently start with its
// default.
Material::Material(const Material& source)
    : Object(source.Name() + " (Instance)"),
      m_shader(source.m_shader),
      m_color(source.m_color),
      m_mainTexture(source.m_mainTexture),
      m_mainTextureAsset(source.m_mainTextureAsset),
      m_mainTextureScale(source.m_mainTextureScale),
      m_mainTextureOffset(source.m_mainTextureOffset),
      m_smoothness(source.m_smoothness),
      m_doubleSided(source.m_doubleSided),
      m_renderQueue(source.m_renderQueue),
      m_seeThrough(source.m_seeThrough),
      m_surface(source.m_surface),
      m_surfaceCell(source.m_surfaceCell),
      m_jointColor(source.m_jointColor) {}

Material::~Material() = default;

Texture* Material::MainTexture() const {
    if (Texture* t = m_mainTexture.Get()) return t;
    return m_mainTextureAsset.Get();
}

void Material::SetMainTexture(Texture* t) {
    // Both sources change together: MainTexture falls back to the asset reference whenever the
    // handle yields null, so an old path left there could bring the previous picture back.
    m_mainTexture = t;
    m_mainTextureAsset.SetPath("");
}

void Material::Reflect(FieldVisitor& v) {
    v.Field("m_shader", m_shader);
    v.Field("m_color", m_color);
    // The field name is that of the handle, but the value is the asset reference, so a texture
    // given through SetMainTexture is not visited.
    v.Field("m_mainTexture", m_mainTextureAsset);
    v.Field("m_mainTextureScale", m_mainTextureScale);
    v.Field("m_mainTextureOffset", m_mainTextureOffset);
    v.Field("m_smoothness", m_smoothness);
    v.Field("m_doubleSided", m_doubleSided);
    v.Field("m_renderQueue", m_renderQueue);
    v.Field("m_seeThrough", m_seeThrough);
    v.Field("m_surface", m_surface);
    v.Field("m_surfaceCell", m_surfaceCell);
    v.Field("m_jointColor", m_jointColor);
    // When the visitor writes fields, the value has bypassed the setter, so it is passed through
    // it once more.
    if (v.AssignsFields()) SetSmoothness(m_smoothness);
}

Material* Material::Default() {
    static Material* m = new Material(MaterialShader::Lit, Color(0.8f, 0.8f, 0.8f), "Default-Material");
    return m;
}

Material* Material::DefaultParticle() {
    // Kept for the life of the process. The material refers to its texture by handle only, so the
    // texture's pointer is kept too (leak checks then see it reachable, as it is).
    static auto* textures = new std::vector<Texture*>();
    static Material* m = [] {
        // A soft round dot: alpha falls off smoothly from the centre.
        const int n = 64;
        auto* tex = new Texture(n, n, TextureFormat::RGBA32, true);
        std::vector<uint8_t> px(size_t(n) * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Samples at pixel centres, mapped to -1..1 across the square: x = 0 gives -0.984
                // and x = 63 gives 0.984, so the dot is symmetric.
                float dx = (x + 0.5f) / n * 2.0f - 1.0f, dy = (y + 0.5f) / n * 2.0f - 1.0f;
                float d = std::sqrt(dx * dx + dy * dy);
                // The falloff (1 - d²)² reaches 0 at the rim with no visible edge. Halfway out, d
                // = 0.5 gives 0.75² = 0.5625, stored as 143; corners have d above 1 and get 0.
                float a = d >= 1.0f ? 0.0f : (1.0f - d * d) * (1.0f - d * d);
                uint8_t* p = px.data() + (size_t(y) * n + x) * 4;
                // Colour stays white even where alpha is 0, so filtering between pixels does not
                // darken the rim.
                p[0] = p[1] = p[2] = 255;
                p[3] = uint8_t(a * 255.0f + 0.5f);
            }
        tex->SetPixels(px.data());
        tex->SetWrap(TextureWrapMode::Clamp);
        tex->SetName("Default-Particle");
        auto* mat = new Material(MaterialShader::TransparentUnlit, Color::white(), "Default-Particle");
        mat->SetMainTexture(tex);
        mat->SetDoubleSided(true);
        // Inside the one-time initialiser, so exactly one texture is ever added.
        textures->push_back(tex);
        return mat;
    }();
    return m;
}

Material* Material::DefaultLine() {
    static Material* m = [] {
        auto* mat = new Material(MaterialShader::TransparentUnlit, Color::white(), "Default-Line");
        // Both faces are drawn, so a strip stays visible whichever way its triangles wind.
        mat->SetDoubleSided(true);
        return mat;
    }();
    return m;
}

}  // namespace eng
