#pragma once
// Plugs Input into the frame: scheduled injections, then the queued events, at step 1; a press of
// Escape or the device's back key raises Application's back action. When the application pauses,
// everything held is released.
#include "engine/runtime/EngineSystem.h"

namespace eng {

class InputSystem final : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;
    const char* SystemName() const override { return "input"; }
    void PollInput() override;
    void Shutdown() override;

private:
    bool m_paused = false;
};

}  // namespace eng
