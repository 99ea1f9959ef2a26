#pragma once
// What the browser's main loop (app/WebMain.cpp) tells the browser back end.
#include <cstdint>

namespace eng::web {

/// For frames that run one after another as fast as the page allows (a fixed step), not on the
/// display's frames: a frame is drawn only when `ms` of real time or more have passed since the last
/// one drawn. The game steps the same either way; software WebGL draws far more slowly than the game
/// steps, and drawing every frame would hold the whole run to the speed of drawing. 0 (the default):
/// every frame is drawn.
void SetDrawInterval(double ms);
/// The start-up (the splash) is over: from the next frame the drawing buffer has the device's full
/// resolution (less the quality's render scale) instead of the page's start-up limit
/// (Module.zdStartupPixelRatio, see tools/web/index.html).
void EndStartup();
/// Frames drawn so far.
int64_t FramesDrawn();

}  // namespace eng::web
