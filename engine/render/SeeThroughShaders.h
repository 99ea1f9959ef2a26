#pragma once
// The two ways the renderer keeps a character in sight behind walls: the occluded silhouette (a
// renderer's shape drawn flat where something hides it) and the see-through opening (lit materials
// marked SeeThrough open in a dithered circle round the target where they lie in front of it).
// Renderer-internal.
#include <string>

#include "engine/base/Vector3.h"
#include "engine/base/Vector4.h"

namespace eng {

struct ViewState;

namespace SeeThroughShaders {

/// Silhouette: the mesh attributes of the mesh programs; the instance tint is the flat colour.
extern const char* const SILHOUETTE_VS;
extern const char* const SILHOUETTE_FS;

/// The mesh fragment shader with the see-through opening: a function before its main and a call
/// at the start of it (under the define SEE_THROUGH, which the pipeline sets for its variant).
std::string WithOpening(const char* meshFragmentShader);

}  // namespace SeeThroughShaders

/// The see-through opening of one view: the target's centre in framebuffer pixels (x, y), one over
/// the opening's radius in pixels (z; 0 when there is none) and the target's depth along the view
/// (w). A target behind the camera, or no target, gives none.
Vector4 SeeThroughOpening(const ViewState& view, Vector3 centre, float radius);

/// How far past the target's centre (away from the camera, on the ground plane), as a share of its
/// radius, a surface still opens: walls right behind it hide nothing.
constexpr float SEE_THROUGH_BEYOND = 0.2f;
/// The opening's radius as a multiple of the target's own on screen.
constexpr float SEE_THROUGH_SCALE = 1.7f;
/// Never smaller than this many pixels (a far or small target still shows).
constexpr float SEE_THROUGH_MIN_PIXELS = 28.0f;

}  // namespace eng
