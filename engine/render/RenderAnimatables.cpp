/*
 * Binds string paths used by animation clips to getters and setters on render components, packing
 * each value into a float array whose channels are named by a string such as "rgba". The lambdas
 * capture nothing, so all state lives in the component passed in and in the AnimatableProperties
 * tables. Colours cross as separate floats and are rebuilt into a Color on write.
 */
#include "engine/render/RenderAnimatables.h"

#include "engine/anim/AnimatableProperties.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace eng {

void RegisterRenderAnimatables() {
    using P = AnimatableProperties;
    // The name lookup turns the shape name into an int key, and the weight getter and setter then
    // work from that key alone. A renderer with no mesh yields -1.
    P::RegisterFamily<SkinnedMeshRenderer>(
        "SkinnedMeshRenderer.blendShape",
        [](const SkinnedMeshRenderer& r, std::string_view name) {
            const Mesh* m = r.SharedMesh();
            return m ? m->GetBlendShapeIndex(std::string(name)) : -1;
        },
        [](const SkinnedMeshRenderer& r, int key) { return r.GetBlendShapeWeight(key); },
        [](SkinnedMeshRenderer& r, int key, float v) { r.SetBlendShapeWeight(key, v); });
    P::Register<Renderer>(
        "Renderer.material.color", "rgba",
        [](const Renderer& r, float* out) {
            // Reading goes through the shared material, so sampling does not ask for a
            // per-renderer instance as the setter does. With no material in slot 0, the value read
            // is white.
            const Material* m = r.SharedMaterial(0);
            Color c = m ? m->GetColor() : Color::white();
            out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
        },
        // Writing makes the renderer's own instance, so animating one renderer leaves the others alone.
        [](Renderer& r, const float* in) { r.Material(0)->SetColor(Color(in[0], in[1], in[2], in[3])); });
    P::Register<SpriteRenderer>(
        "SpriteRenderer.color", "rgba",
        [](const SpriteRenderer& r, float* out) {
            Color c = r.GetColor();
            out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
        },
        [](SpriteRenderer& r, const float* in) { r.SetColor(Color(in[0], in[1], in[2], in[3])); });
    P::Register<Light>(
        "Light.intensity", "", [](const Light& l, float* out) { out[0] = l.Intensity(); },
        [](Light& l, const float* in) { l.SetIntensity(in[0]); });
    P::Register<Light>(
        "Light.color", "rgb",
        [](const Light& l, float* out) {
            Color c = l.GetColor();
            // Three channels are written here, so alpha has no slot in the array; the setter takes
            // it from the light's current colour to keep it unchanged.
            out[0] = c.r, out[1] = c.g, out[2] = c.b;
        },
        [](Light& l, const float* in) { l.SetColor(Color(in[0], in[1], in[2], l.GetColor().a)); });
    P::Register<Camera>(
        "Camera.fieldOfView", "", [](const Camera& c, float* out) { out[0] = c.FieldOfView(); },
        [](Camera& c, const float* in) { c.SetFieldOfView(in[0]); });
}

}  // namespace eng
