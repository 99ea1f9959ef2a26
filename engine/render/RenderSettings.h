#pragma once
// Scene-wide look: hemisphere ambient light, distance fog, the sky gradient and which light is the sun.
#include "engine/base/Color.h"
#include "engine/object/Ref.h"
#include "engine/render/DrawItem.h"

namespace eng {

class Light;

class RenderSettings {
public:
    /// Ambient light from above, at the horizon and from below (blended by the surface's normal).
    static Color AmbientSkyColor() { return s_env.ambientSky; }
    static void SetAmbientSkyColor(Color c) { s_env.ambientSky = c; }
    static Color AmbientEquatorColor() { return s_env.ambientEquator; }
    static void SetAmbientEquatorColor(Color c) { s_env.ambientEquator = c; }
    static Color AmbientGroundColor() { return s_env.ambientGround; }
    static void SetAmbientGroundColor(Color c) { s_env.ambientGround = c; }
    static float AmbientIntensity() { return s_env.ambientIntensity; }
    static void SetAmbientIntensity(float i) { s_env.ambientIntensity = i; }

    static bool Fog() { return s_env.fog; }
    static void SetFog(bool on) { s_env.fog = on; }
    static FogMode GetFogMode() { return s_env.fogMode; }
    static void SetFogMode(FogMode m) { s_env.fogMode = m; }
    static Color FogColor() { return s_env.fogColor; }
    static void SetFogColor(Color c) { s_env.fogColor = c; }
    /// For the exponential modes.
    static float FogDensity() { return s_env.fogDensity; }
    static void SetFogDensity(float d) { s_env.fogDensity = d; }
    /// World distances where linear fog starts and becomes total.
    static float FogStartDistance() { return s_env.fogStart; }
    static void SetFogStartDistance(float d) { s_env.fogStart = d; }
    static float FogEndDistance() { return s_env.fogEnd; }
    static void SetFogEndDistance(float d) { s_env.fogEnd = d; }

    /// The gradient Skybox cameras clear to: zenith, horizon and below the horizon.
    static void SetSkyColors(Color top, Color horizon, Color ground);
    static Color SkyTopColor() { return s_env.skyTop; }
    static Color SkyHorizonColor() { return s_env.skyHorizon; }
    static Color SkyGroundColor() { return s_env.skyGround; }
    /// Size of the sun disc (0 hides it; 1 default).
    static void SetSunSize(float s) { s_env.sunSize = s; }

    /// A sphere (the player's character) that walls and roofs with see-through materials open round
    /// where they stand between it and the camera. Set it every frame it moves; radius <= 0 clears it.
    static void SetSeeThroughTarget(Vector3 centre, float radius) {
        s_env.seeThroughCentre = centre;
        s_env.seeThroughRadius = radius > 0.0f ? radius : 0.0f;
    }
    static void ClearSeeThroughTarget() { s_env.seeThroughRadius = 0.0f; }
    static float SeeThroughRadius() { return s_env.seeThroughRadius; }

    /// The light that lights the scene; null: the first enabled light.
    static Light* Sun();
    static void SetSun(Light* light) { s_sun = light; }

    /// Everything above as the renderer reads it.
    static const EnvironmentState& Environment() { return s_env; }
    /// Back to the defaults (between scenes and tests).
    static void Reset();

private:
    static inline EnvironmentState s_env;
    static inline Ref<Light> s_sun;
};

}  // namespace eng

ZD_ENUM(eng::FogMode, Linear, Exponential, ExponentialSquared)
