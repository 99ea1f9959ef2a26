/*
 * Schedules the delayed destruction of its object once, from Awake when m_onCreate is set and
 * otherwise from Start.
 */
#include "game/destruction/KillMePlease.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"

namespace ZDGameplay {

void KillMePlease::Awake() {
    if (m_onCreate) eng::Object::Destroy(GetGameObject(), m_killTime);
}

void KillMePlease::Start() {
    if (!m_onCreate) eng::Object::Destroy(GetGameObject(), m_killTime);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::KillMePlease);
