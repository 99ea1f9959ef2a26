// The standard systems of a running engine, in the order their hooks run each frame.
// Each subsystem adds its line here.
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Engine.h"

namespace eng {

void InstallEngineModules(Engine& engine) {
    engine.AddSystem(std::make_unique<RenderSystem>(engine.Config()));
}

}  // namespace eng
