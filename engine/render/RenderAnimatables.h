#pragma once
namespace eng {

/// Registers what animation clips may drive on render components: "SkinnedMeshRenderer.blendShape.<name>",
/// "Renderer.material.color" (rgba; the renderer's own material instance), "SpriteRenderer.color"
/// (rgba), "Light.intensity", "Light.color" (rgb) and "Camera.fieldOfView". Idempotent.
void RegisterRenderAnimatables();

}  // namespace eng
