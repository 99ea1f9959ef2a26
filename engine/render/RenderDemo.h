#pragma once
// "RenderDemo": ground, lit coloured block walls, a sphere, a particle fountain and a line under a
// gradient sky, for screenshots and for looking at the renderer.
#include "engine/base/Color.h"

namespace eng {

/// Registers the demo with CodeScenes (idempotent).
void RegisterRenderDemo();
/// Builds the demo's objects in the active scene.
void BuildRenderDemo();

namespace RenderDemo {
/// Colours of the three block walls (left, back, right).
inline constexpr Color WALL_COLORS[3] = {Color(0.86f, 0.24f, 0.19f), Color(0.96f, 0.76f, 0.18f),
                                         Color(0.52f, 0.30f, 0.82f)};
}  // namespace RenderDemo

}  // namespace eng
