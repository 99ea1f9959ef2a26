/*
 * Keeps one program-wide list of enabled lights and packs a light's settings into a SunState.
 * OnEnable appends and OnDisable erases, with m_registered making repeated calls harmless, so the
 * list stays in enabling order without duplicates.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/object/GameObject.h"

namespace eng {
namespace {

std::vector<Light*>& Registry() {
    static std::vector<Light*> lights;
    return lights;
}

}  // namespace

Light::Light() = default;

Light::~Light() {
    // A light destroyed while still enabled must leave the list, or ActiveLights would hand out a
    // dangling pointer.
    if (m_registered) Light::OnDisable();
}

void Light::OnEnable() {
    if (m_registered) return;
    Registry().push_back(this);
    m_registered = true;
}

void Light::OnDisable() {
    if (!m_registered) return;
    auto& r = Registry();
    // Erasing keeps the order of the others, so the oldest light stays first.
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    m_registered = false;
}

const std::vector<Light*>& Light::ActiveLights() { return Registry(); }

SunState Light::ToSunState() const {
    SunState s;
    s.enabled = true;
    s.direction = GetTransform()->Forward();
    s.color = m_color;
    s.intensity = m_intensity;
    s.shadows = m_shadows;
    s.shadowStrength = m_shadowStrength;
    s.shadowBias = m_shadowBias;
    s.shadowNormalBias = m_shadowNormalBias;
    return s;
}

void Light::Reflect(FieldVisitor& v) {
    v.Field("m_color", m_color);
    v.Field("m_intensity", m_intensity);
    v.Field("m_shadows", m_shadows);
    v.Field("m_shadowStrength", m_shadowStrength);
    v.Field("m_shadowBias", m_shadowBias);
    v.Field("m_shadowNormalBias", m_shadowNormalBias);
}

}  // namespace eng
