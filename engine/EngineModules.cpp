// The composition root: the standard systems of a running engine, in the order their hooks run
// each frame. It sits above every system, so the runtime knows none of them; the engine asks for
// them through the installer set here. Each subsystem adds its line here.
#include <memory>

#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camerarig/CameraRigSystem.h"
#include "engine/content/SceneSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/slicing/SlicingSystem.h"
#include "engine/ui/UISystem.h"

namespace eng {
namespace {

void InstallEngineModules(Engine& engine) {
    const EngineConfig& config = engine.Config();
    // Before Input: its PollInput pumps the platform's events into Input's queue.
    engine.AddSystem(std::make_unique<RenderSystem>(config));
    engine.AddSystem(std::make_unique<InputSystem>());
    engine.AddSystem(std::make_unique<SceneSystem>(engine));
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    engine.AddSystem(std::make_unique<AnimatorSystem>());
    // After animators and LateUpdate have placed everything cameras follow.
    engine.AddSystem(std::make_unique<CameraRigSystem>());
    engine.AddSystem(std::make_unique<SlicingSystem>());
    // headless and offscreen runs never open a sound device
    engine.AddSystem(std::make_unique<AudioSystem>(!config.headless && !config.offscreen));
    // Events before Update, layouts after LateUpdate, canvases drawn as an overlay.
    engine.AddSystem(std::make_unique<UISystem>());
}

// Linked whole into every executable (as the type registrations are), so this runs before main.
[[maybe_unused]] const bool s_installerSet = (Engine::SetModuleInstaller(&InstallEngineModules), true);

}  // namespace
}  // namespace eng
