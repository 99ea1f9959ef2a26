#pragma once
// The engine's graphics quality switches (what a settings or debug page changes at run time).
#include <cstdint>

#include "engine/object/Reflect.h"

namespace eng {

enum class ShadowQuality : uint8_t { Disable, HardOnly, All };  ///< All: soft shadows where lights ask
enum class ShadowResolution : uint8_t { Low, Medium, High, VeryHigh };  ///< 512, 1024, 2048, 4096 texels
enum class ShadowProjection : uint8_t { CloseFit, StableFit };  ///< stable: no shimmering when the camera turns
enum class ShadowmaskMode : uint8_t { Shadowmask, DistanceShadowmask };
enum class AnisotropicFiltering : uint8_t { Disable, Enable, ForceEnable };

class QualitySettings {
public:
    /// MSAA samples: 0 (off), 2, 4 or 8; the device may give fewer.
    static int AntiAliasing() { return s_antiAliasing; }
    static void SetAntiAliasing(int samples);
    static ShadowQuality Shadows() { return s_shadows; }
    static void SetShadows(ShadowQuality q) { s_shadows = q; }
    static ShadowResolution GetShadowResolution() { return s_shadowResolution; }
    static void SetShadowResolution(ShadowResolution r) { s_shadowResolution = r; }
    static int ShadowMapSize();  ///< texels along one side of the whole shadow map
    static ShadowProjection GetShadowProjection() { return s_shadowProjection; }
    static void SetShadowProjection(ShadowProjection p) { s_shadowProjection = p; }
    static ShadowmaskMode GetShadowmaskMode() { return s_shadowmaskMode; }
    static void SetShadowmaskMode(ShadowmaskMode m) { s_shadowmaskMode = m; }
    /// World units from the camera beyond which nothing casts or receives shadows.
    static float ShadowDistance() { return s_shadowDistance; }
    static void SetShadowDistance(float d) { s_shadowDistance = d > 0.0f ? d : 0.0f; }
    /// 1, 2 or 4 (other values snap to the nearest of those).
    static int ShadowCascades() { return s_shadowCascades; }
    static void SetShadowCascades(int n);
    /// How far the shadow camera's near plane is pulled back towards the light, to catch tall casters.
    static float ShadowNearPlaneOffset() { return s_shadowNearPlaneOffset; }
    static void SetShadowNearPlaneOffset(float d) { s_shadowNearPlaneOffset = d; }
    /// 0 full resolution; n skips the n largest mip levels of mipmapped textures (up to 3).
    static int MasterTextureLimit() { return s_textureLimit; }
    static void SetMasterTextureLimit(int limit);
    static AnisotropicFiltering GetAnisotropicFiltering() { return s_anisotropic; }
    static void SetAnisotropicFiltering(AnisotropicFiltering a) { s_anisotropic = a; }
    /// 0: no vSync; 1 or more: wait for the vertical blank (SDL offers no slower interval, so counts
    /// above 1 present like 1; they are kept for settings pages).
    static int VSyncCount() { return s_vSyncCount; }
    static void SetVSyncCount(int n) { s_vSyncCount = n < 0 ? 0 : (n > 4 ? 4 : n); }
    /// Frames per second the main loop paces itself to (windowed runs); -1 leaves it to vSync.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// Kept for settings pages; the renderer lights with one directional light whatever the value.
    static int PixelLightCount() { return s_pixelLightCount; }
    static void SetPixelLightCount(int n) { s_pixelLightCount = n < 0 ? 0 : n; }

    /// The share of each particle system's maxParticles it may hold (0.05 to 1; lower on slow devices).
    static float ParticleFraction() { return s_particleFraction; }
    static void SetParticleFraction(float f) { s_particleFraction = f < 0.05f ? 0.05f : (f > 1.0f ? 1.0f : f); }
    /// Drawing-buffer pixels per device pixel, 0.25 to 1: where the platform sizes its own buffer (the
    /// browser's canvas), a slow device draws fewer pixels and the page scales them up.
    static float RenderScale() { return s_renderScale; }
    static void SetRenderScale(float s) { s_renderScale = s < 0.25f ? 0.25f : (s > 1.0f ? 1.0f : s); }

    /// Back to the defaults (tests).
    static void Reset();

private:
    static inline int s_antiAliasing = 4;
    static inline ShadowQuality s_shadows = ShadowQuality::All;
    static inline ShadowResolution s_shadowResolution = ShadowResolution::High;
    static inline ShadowProjection s_shadowProjection = ShadowProjection::StableFit;
    static inline ShadowmaskMode s_shadowmaskMode = ShadowmaskMode::DistanceShadowmask;
    static inline float s_shadowDistance = 60.0f;
    static inline int s_shadowCascades = 2;
    static inline float s_shadowNearPlaneOffset = 3.0f;
    static inline int s_textureLimit = 0;
    static inline AnisotropicFiltering s_anisotropic = AnisotropicFiltering::Enable;
    static inline int s_vSyncCount = 1;
    static inline int s_pixelLightCount = 1;
    static inline float s_particleFraction = 1.0f;
    static inline float s_renderScale = 1.0f;
};

}  // namespace eng

ZD_ENUM(eng::ShadowQuality, Disable, HardOnly, All)
ZD_ENUM(eng::ShadowResolution, Low, Medium, High, VeryHigh)
ZD_ENUM(eng::ShadowProjection, CloseFit, StableFit)
ZD_ENUM(eng::ShadowmaskMode, Shadowmask, DistanceShadowmask)
ZD_ENUM(eng::AnisotropicFiltering, Disable, Enable, ForceEnable)
