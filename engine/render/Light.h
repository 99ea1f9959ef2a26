#pragma once
// A directional light (the sun): colour, intensity and its shadow. The renderer lights the scene
// with one such light: RenderSettings' sun when set, else the first enabled one.
#include <vector>

#include "engine/base/Color.h"
#include "engine/object/Component.h"
#include "engine/render/DrawItem.h"

namespace eng {

class Light : public Component {
public:
    Light();
    ~Light() override;

    Color GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    float Intensity() const { return m_intensity; }
    void SetIntensity(float i) { m_intensity = i < 0.0f ? 0.0f : i; }
    LightShadows Shadows() const { return m_shadows; }
    void SetShadows(LightShadows s) { m_shadows = s; }
    /// 0 no darkening .. 1 full shadow.
    float ShadowStrength() const { return m_shadowStrength; }
    void SetShadowStrength(float s) { m_shadowStrength = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s); }
    /// World units the shadow test is pushed towards the light (against acne).
    float ShadowBias() const { return m_shadowBias; }
    void SetShadowBias(float b) { m_shadowBias = b; }
    /// Shadow texels the receiving point is pushed out along its normal.
    float ShadowNormalBias() const { return m_shadowNormalBias; }
    void SetShadowNormalBias(float b) { m_shadowNormalBias = b; }

    /// The light's state as the renderer uses it; it shines along the transform's forward.
    SunState ToSunState() const;
    /// Enabled lights on active objects, oldest first. Transient.
    static const std::vector<Light*>& ActiveLights();

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Color m_color{1.0f, 0.96f, 0.88f};
    float m_intensity = 1.0f;
    LightShadows m_shadows = LightShadows::Soft;
    float m_shadowStrength = 1.0f;
    float m_shadowBias = 0.05f;
    float m_shadowNormalBias = 0.4f;
    bool m_registered = false;
};

}  // namespace eng

ZD_ENUM(eng::LightShadows, None, Hard, Soft)
