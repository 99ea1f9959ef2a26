#pragma once
#include "engine/object/Behaviour.h"

/// The stand-alone "continue" panel of the marketing build (not a stacked screen).
class CPILevelCompleteScreen : public eng::Behaviour {
public:
    /// Loads the active scene again, replacing every scene.
    void PressedContinue();
};
