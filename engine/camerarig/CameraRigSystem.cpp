#include "engine/camerarig/CameraRigSystem.h"

#include <vector>

#include "engine/camerarig/CameraBrain.h"
#include "engine/camerarig/CameraRigContent.h"
#include "engine/camerarig/Impulse.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/base/Time.h"

namespace eng {

// This file is always linked (the engine installs the system), so content knows the rig's types even
// in runs that make no engine (content checks).
[[maybe_unused]] static const bool s_rigContentRegistered = (RegisterCameraRigContent(), true);

void CameraRigSystem::AfterLateUpdate() {
    const float dt = Time::DeltaTime();
    // Copies: updates move transforms only, but stay safe against registry changes.
    // (kept between frames: a frame allocates nothing)
    m_cams.assign(VirtualCamera::ActiveCameras().begin(), VirtualCamera::ActiveCameras().end());
    for (VirtualCamera* c : m_cams) c->UpdateState(dt);
    m_brains.assign(CameraBrain::ActiveBrains().begin(), CameraBrain::ActiveBrains().end());
    for (CameraBrain* b : m_brains) b->UpdateBrain(dt);
}

void CameraRigSystem::Shutdown() { Impulse::Clear(); }

}  // namespace eng
