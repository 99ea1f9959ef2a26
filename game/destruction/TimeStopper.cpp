/*
 * Awake saves the current time scale, Update writes zero again over other changes, and OnDestroy
 * restores the saved scale.
 */
#include "game/destruction/TimeStopper.h"

#include "engine/content/TypeRegistry.h"
#include "engine/base/Time.h"

void TimeStopper::Awake() {
    m_timeScale = eng::Time::TimeScale();
    eng::Time::SetTimeScale(0.0f);
}

void TimeStopper::Update() { eng::Time::SetTimeScale(0.0f); }

void TimeStopper::OnDestroy() { eng::Time::SetTimeScale(m_timeScale); }

ZD_REGISTER_TYPE(TimeStopper);
