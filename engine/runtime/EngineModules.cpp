// The standard systems of a running engine, in the order their hooks run each frame.
// Each subsystem adds its line here.
#include "engine/runtime/Engine.h"

#include "engine/anim/AnimatorSystem.h"
#include "engine/camerarig/CameraRigSystem.h"
#include "engine/render/RenderSystem.h"

namespace eng {

void InstallEngineModules(Engine& engine) {
    // First: its PollInput pumps the platform's events before Input reads its queue.
    engine.AddSystem(std::make_unique<RenderSystem>(engine.Config()));
    engine.AddSystem(std::make_unique<AnimatorSystem>());
    engine.AddSystem(std::make_unique<CameraRigSystem>());
}

}  // namespace eng
