#pragma once
namespace eng {

/// Makes VirtualCamera, CameraBrain and ImpulseSource known to content (ImpulseSource's
/// "GenerateImpulse" can be bound by editor events). Idempotent.
void RegisterCameraRigContent();

}  // namespace eng
