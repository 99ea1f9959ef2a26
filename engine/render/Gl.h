#pragma once
// The GL ES 3.0 API for the renderer's own .cpp files (WebGL2 offers the same calls). Never include
// this from a header that other subsystems read.
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
