/*
 * Snaps requested quality values to supported ones and restores the defaults. The settings are
 * process-wide statics, except the frame rate, which is passed through to Application.
 */
#include "engine/render/QualitySettings.h"

#include "engine/runtime/Application.h"

namespace eng {

void QualitySettings::SetAntiAliasing(int samples) {
    // Only the counts a settings page offers; anything else rounds down to one of them.
    s_antiAliasing = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
}

int QualitySettings::ShadowMapSize() {
    switch (s_shadowResolution) {
        case ShadowResolution::Low: return 512;
        case ShadowResolution::Medium: return 1024;
        case ShadowResolution::High: return 2048;
        case ShadowResolution::VeryHigh: return 4096;
    }
    // Reached only when the enum holds a value outside its enumerators; the size then matches
    // High.
    return 2048;
}

// Three rounds up to 4, while zero and negative counts become 1.
void QualitySettings::SetShadowCascades(int n) { s_shadowCascades = n >= 3 ? 4 : (n == 2 ? 2 : 1); }

void QualitySettings::SetMasterTextureLimit(int limit) { s_textureLimit = limit < 0 ? 0 : (limit > 3 ? 3 : limit); }

// The main loop owns frame pacing; the setting lives there.
int QualitySettings::TargetFrameRate() { return Application::TargetFrameRate(); }
// Zero and all negative rates collapse to -1, the single value for no pacing.
void QualitySettings::SetTargetFrameRate(int fps) { Application::SetTargetFrameRate(fps <= 0 ? -1 : fps); }

// Repeats the member initialisers in the header, so a changed default has to be changed in both
// places.
void QualitySettings::Reset() {
    s_antiAliasing = 4;
    s_shadows = ShadowQuality::All;
    s_shadowResolution = ShadowResolution::High;
    s_shadowProjection = ShadowProjection::StableFit;
    s_shadowmaskMode = ShadowmaskMode::DistanceShadowmask;
    s_shadowDistance = 60.0f;
    s_shadowCascades = 2;
    s_shadowNearPlaneOffset = 3.0f;
    s_textureLimit = 0;
    s_anisotropic = AnisotropicFiltering::Enable;
    s_vSyncCount = 1;
    Application::SetTargetFrameRate(-1);
    s_pixelLightCount = 1;
    s_particleFraction = 1.0f;
    s_renderScale = 1.0f;
}

}  // namespace eng
