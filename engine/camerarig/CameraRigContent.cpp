/*
 * Registers the rig's component types under the names content uses, along with the impulse methods
 * that can be called by name.
 */
#include "engine/camerarig/CameraRigContent.h"

#include "engine/camerarig/CameraBrain.h"
#include "engine/camerarig/ImpulseSource.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/content/TypeRegistry.h"

namespace eng {

void RegisterCameraRigContent() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Register<VirtualCamera>("VirtualCamera");
    TypeRegistry::Register<CameraBrain>("CameraBrain");
    // GenerateImpulse is overloaded; the typed pointer selects the version without arguments.
    void (ImpulseSource::*generate)() = &ImpulseSource::GenerateImpulse;
    TypeRegistry::Register<ImpulseSource>("ImpulseSource")
        .Method("GenerateImpulse", generate)
        .Method("GenerateImpulseWithForce", &ImpulseSource::GenerateImpulseWithForce);
}

}  // namespace eng
