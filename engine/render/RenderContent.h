#pragma once
namespace eng {

/// Makes render types known to content: the components (MeshFilter, MeshRenderer, SkinnedMeshRenderer,
/// SpriteRenderer, LineRenderer, ParticleSystem, Camera, Light), Material as a configuration asset
/// (a .json file), and loaders for Texture and Sprite (.png, .jpg, .jpeg), Model and Mesh (.glb,
/// .gltf; a Mesh path gives the file's first mesh). Idempotent.
void RegisterRenderContent();

}  // namespace eng
