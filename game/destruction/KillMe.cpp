/*
 * Destroys its object when a countdown task runs out; Start begins it with m_deathTime, and
 * SetDeath replaces it.
 */
#include "game/destruction/KillMe.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"

void KillMe::Start() {
    // SetDeath before the first frame already started the countdown.
    if (m_taskCountdown) return;
    m_taskCountdown = StartTask(Countdown(m_deathTime));
}

void KillMe::SetDeath(float time) {
    StopAllTasks();
    m_deathTime = time;
    // On an inactive object only the time is stored, for a Start still to come.
    if (GetGameObject()->ActiveInHierarchy()) m_taskCountdown = StartTask(Countdown(time));
}

eng::FrameTask KillMe::Countdown(float seconds) {
    co_await eng::WaitSeconds(seconds);
    eng::Object::Destroy(GetGameObject());
}

ZD_REGISTER_TYPE(KillMe);
