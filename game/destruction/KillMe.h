#pragma once
// Removes its object a set time after its first frame.
#include "engine/object/Behaviour.h"

class KillMe : public eng::Behaviour {
public:
    /// Cancels the running countdown and starts a new one of `time` seconds.
    void SetDeath(float time);
    float DeathTime() const { return m_deathTime; }

    void Start() override;
    void Reflect(eng::FieldVisitor& v) override { v.Field("m_deathTime", m_deathTime); }

    float m_deathTime = 1.0f;

private:
    eng::FrameTask Countdown(float seconds);
    eng::TaskHandle m_taskCountdown;
};
