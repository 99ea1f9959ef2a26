#pragma once
// What the render system hands the pipeline for one camera: the view, the light, the environment and
// flat lists of things to draw. Plain values; pointers are valid for the frame only.
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Matrix4x4.h"
#include "engine/base/Rect.h"

namespace eng {

class Mesh;
class Material;
struct ChunkGroup;

/// One submesh of one renderer with its material and pose.
struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    uint32_t submesh = 0;
    bool receiveShadows = true;
    Color32 tint{255, 255, 255, 255};  ///< per-instance colour: multiplies the material's (sprites)...
    bool colorOverride = false;        ///< ...or takes its place (a renderer's instance colour)
    bool ownMesh = false;              ///< the mesh is this renderer's alone (a cut piece): resting, it is merged
    float sortDistance = -1.0f;        ///< squared distance from the camera; < 0: from the model's origin
    int sortingOrder = 0;              ///< transparent items: lower orders draw first
    int particleBatch = -1;            ///< >= 0: draws CameraFrame::particleBatches[i] (mesh unused)
    Color32 silhouette{0, 0, 0, 0};    ///< alpha > 0: where something hides it, drawn flat in this colour
    Matrix4x4 model;
};

/// One particle as the GPU reads it: a camera-facing square.
struct ParticleInstance {
    float center[3];
    float size;      ///< edge length, world units
    float rotation;  ///< radians around the view axis
    Color32 color;
};

/// The particles of every system that shares a material, back to front: one instanced draw.
struct ParticleBatch {
    const Material* material = nullptr;
    uint32_t first = 0;  ///< into CameraFrame::particles
    uint32_t count = 0;
};

/// Particles gathered for one material while culling (render system scratch).
struct ParticleBucket {
    const Material* material = nullptr;
    std::vector<ParticleInstance> items;
    std::vector<float> distances;  ///< squared distance from the camera, parallel to items
};

enum class CameraClearFlags : uint8_t { Skybox, SolidColor, Depth, Nothing };

struct ViewState {
    Matrix4x4 view, projection, viewProjection;
    Vector3 position, forward, right, up;
    float nearClip = 0.3f, farClip = 1000.0f, fieldOfView = 60.0f, aspect = 1.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  ///< half height in world units
    int pixelX = 0, pixelY = 0, pixelWidth = 1, pixelHeight = 1;  ///< viewport in framebuffer pixels
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color clearColor;
};

enum class LightShadows : uint8_t { None, Hard, Soft };

struct SunState {
    bool enabled = false;
    Vector3 direction{0, -1, 0};  ///< the way the light travels
    Color color = Color::white();
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 1.0f;
    float shadowBias = 0.05f;        ///< world units along the light
    float shadowNormalBias = 0.4f;   ///< in shadow texels, along the surface normal
};

enum class FogMode : uint8_t { Linear, Exponential, ExponentialSquared };

struct EnvironmentState {
    Color ambientSky{0.55f, 0.65f, 0.8f}, ambientEquator{0.45f, 0.45f, 0.45f}, ambientGround{0.25f, 0.22f, 0.2f};
    float ambientIntensity = 1.0f;
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.7f, 0.8f, 0.9f};
    float fogDensity = 0.01f, fogStart = 30.0f, fogEnd = 150.0f;
    Color skyTop{0.25f, 0.5f, 0.85f}, skyHorizon{0.75f, 0.85f, 0.95f}, skyGround{0.4f, 0.38f, 0.35f};
    float sunSize = 1.0f;
    float horizonSharpness = 0.8f;  ///< exponent of the horizon-to-zenith blend
    /// The see-through target: a world sphere that see-through materials open round where they lie
    /// between it and the camera (radius 0: none).
    Vector3 seeThroughCentre;
    float seeThroughRadius = 0.0f;
};

struct ShadowSettings {
    bool enabled = true;
    bool soft = true;
    int mapSize = 2048;
    float distance = 60.0f;
    int cascades = 2;
    float nearPlaneOffset = 3.0f;
    bool stableFit = true;
};

/// Everything one camera draws.
struct CameraFrame {
    ViewState view;
    std::vector<DrawItem> opaque;       ///< visible, any order (the pipeline batches them)
    std::vector<DrawItem> transparent;  ///< visible, any order (the pipeline sorts them)
    std::vector<DrawItem> silhouetted;  ///< visible opaque items of renderers with an occluded colour
    std::vector<DrawItem> casters;      ///< shadow casters near the view, any order
    std::vector<ChunkGroup*> resting;         ///< resting instance lists in view (opaque)
    std::vector<ChunkGroup*> restingCasters;  ///< resting instance lists that may cast into the view
    std::vector<ParticleInstance> particles;       ///< every visible particle, grouped by batch
    std::vector<ParticleBatch> particleBatches;    ///< one per particle material (drawn as transparent items)
    std::vector<ParticleBucket> particleBuckets;   ///< scratch of the gathering
};

}  // namespace eng
