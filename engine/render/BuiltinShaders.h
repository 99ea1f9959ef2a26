#pragma once
// GLSL ES 3.00 sources of the built-in programs. Renderer-internal.
namespace eng::BuiltinShaders {

/// Meshes: lit, unlit and transparent variants through defines (LIT, ALPHA_BLEND); SURFACE_PATTERN
/// adds a material's surface pattern (bricks, plaster, stone, bevelled block edges, their occlusion).
extern const char* const MESH_VS;
extern const char* const MESH_FS;
/// Particles: camera-facing squares from per-instance centre, size, rotation and colour (with MESH_FS).
extern const char* const PARTICLE_VS;
/// Depth only, for the shadow map.
extern const char* const SHADOW_VS;
extern const char* const SHADOW_FS;
/// Full-screen gradient sky with a sun glow.
extern const char* const SKY_VS;
extern const char* const SKY_FS;

}  // namespace eng::BuiltinShaders
