#pragma once
// Freezes game time while it exists and gives back the time scale it found.
#include "engine/object/Behaviour.h"

class TimeStopper : public eng::Behaviour {
public:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    float m_timeScale = 1.0f;
};
