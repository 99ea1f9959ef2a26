// The standard systems of a running engine, in the order their hooks run each frame.
// Each subsystem adds its line here.
#include "engine/runtime/Engine.h"
#include "engine/ui/UISystem.h"

namespace eng {

void InstallEngineModules(Engine& engine) {
    engine.AddSystem(std::make_unique<UISystem>());
}

}  // namespace eng
