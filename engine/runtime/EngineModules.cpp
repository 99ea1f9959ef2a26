// The standard systems of a running engine, in the order their hooks run each frame.
// Each subsystem adds its line here.
#include "engine/runtime/Engine.h"

#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"

namespace eng {

void InstallEngineModules(Engine& engine) {
    const EngineConfig& config = engine.Config();
    engine.AddSystem(std::make_unique<InputSystem>());
    // headless and offscreen runs never open a sound device
    engine.AddSystem(std::make_unique<AudioSystem>(!config.headless && !config.offscreen));
}

}  // namespace eng
