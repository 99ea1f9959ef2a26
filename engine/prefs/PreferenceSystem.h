#pragma once
// Opens the preference store in the application's data folder when the engine starts and saves and
// closes it when the engine shuts down (after every object's quit and destroy callbacks, so their
// last writes are kept).
#include "engine/runtime/EngineSystem.h"

namespace eng {

class PreferenceSystem : public EngineSystem {
public:
    PreferenceSystem();
    const char* SystemName() const override { return "PreferenceStore"; }
    void Shutdown() override;

private:
    // A store opened by someone else (a tool, a test) is left open and is theirs to close.
    bool m_opened = false;
};

}  // namespace eng
