#include "game/player/PlayerManager.h"

#include "engine/content/TypeRegistry.h"

eng::Vector3 PlayerManager::GetPlayerPosition() const {
    const eng::Transform* t = m_playerTransform.Get();
    return t ? t->Position() : eng::Vector3{};
}

ZD_REGISTER_TYPE(PlayerManager);
