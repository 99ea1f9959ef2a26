#pragma once
// Moves virtual cameras and the cameras their brains drive, after LateUpdate (so that they see where
// everything ended up this frame) and before rendering.
#include <vector>

#include "engine/runtime/EngineSystem.h"

namespace eng {

class CameraBrain;
class VirtualCamera;

class CameraRigSystem : public EngineSystem {
public:
    const char* SystemName() const override { return "CameraRig"; }
    void AfterLateUpdate() override;
    void Shutdown() override;

private:
    std::vector<VirtualCamera*> m_cams;
    std::vector<CameraBrain*> m_brains;
};

}  // namespace eng
