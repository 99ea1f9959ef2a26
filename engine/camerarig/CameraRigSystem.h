#pragma once
// Moves virtual cameras and the cameras their brains drive, after LateUpdate (so that they see where
// everything ended up this frame) and before rendering.
#include "engine/runtime/EngineSystem.h"

namespace eng {

class CameraRigSystem : public EngineSystem {
public:
    const char* SystemName() const override { return "CameraRig"; }
    void AfterLateUpdate() override;
    void Shutdown() override;
};

}  // namespace eng
