#pragma once
// Tops a named resource up to a minimum when its scene starts (practice and test scenes that
// should not make the player earn the first purchase from nothing).
#include <cstdint>
#include <string>

#include "engine/object/Behaviour.h"
#include "game/economy/ResourcesManager.h"

class StartingResource : public eng::Behaviour {
public:
    void Start() override;
    void Reflect(eng::FieldVisitor& v) override;

    std::string m_resource = ZDGameplay::ResourcesManager::PLAYER_CASH;
    int64_t m_minimum = 0;
};
