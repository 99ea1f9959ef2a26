/*
 * Holds one process-wide set of scene look values; the chosen sun counts only while active and
 * enabled, otherwise the first active light or null stands in.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/Light.h"

namespace eng {

void RenderSettings::SetSkyColors(Color top, Color horizon, Color ground) {
    s_env.skyTop = top;
    s_env.skyHorizon = horizon;
    s_env.skyGround = ground;
}

Light* RenderSettings::Sun() {
    if (Light* l = s_sun.Get(); l && l->IsActiveAndEnabled()) return l;
    const auto& lights = Light::ActiveLights();
    return lights.empty() ? nullptr : lights.front();
}

void RenderSettings::Reset() {
    s_env = EnvironmentState{};
    s_sun.Reset();
}

}  // namespace eng
