#include "game/destruction/BuildingDecoration.h"

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "game/destruction/Building.h"

void BuildingDecoration::Start() {
    m_building = GetGameObject()->GetComponentInParent<Building>(true);
    if (m_building) StartTask(WatchBuilding());
}

eng::FrameTask BuildingDecoration::WatchBuilding() {
    // A few decorations per building: a look four times a second costs nothing worth an event.
    while (Building* b = m_building.Get()) {
        if (b->HasBeenDestroyed()) {
            GetGameObject()->SetActive(false);
            co_return;
        }
        co_await eng::WaitSeconds(CHECK_INTERVAL);
    }
}

ZD_REGISTER_TYPE(BuildingDecoration);
