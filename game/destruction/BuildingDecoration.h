#pragma once
// Roofs, windows and doors of a building: shown while the building stands, gone with it.
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

class Building;

class BuildingDecoration : public eng::Behaviour {
public:
    static constexpr float CHECK_INTERVAL = 0.25f;  ///< seconds between looks at the building

    void Start() override;

private:
    eng::FrameTask WatchBuilding();
    eng::Ref<Building> m_building;
};
