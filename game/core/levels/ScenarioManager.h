#pragma once
// Retired: kept so that older scenes that still hold one load; it has no behaviour.
#include "game/core/SceneSingleton.h"

namespace ZDGameplayDeprecated {

class ScenarioManager : public ZDCore::Utils::SceneSingleton<ScenarioManager> {
public:
    void Init() override {}
};

}  // namespace ZDGameplayDeprecated
