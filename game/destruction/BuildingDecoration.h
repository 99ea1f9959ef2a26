#pragma once
// Roofs, chimneys, windows and doors of a building. A window or door hangs on its wall and falls
// when no block of the wall is left behind it; the roof and what stands on it cave in once the
// building has lost a share of its blocks; whatever is left goes with the building.
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace eng {
class GameObject;
}
class Building;

class BuildingDecoration : public eng::Behaviour {
public:
    static constexpr float CHECK_INTERVAL = 0.25f;  ///< seconds between looks at the building
    /// The roof stays up while at least this share of the building's blocks stand.
    static constexpr float ROOF_HOLD = 0.8f;
    /// A window or door is held by a wall block within this distance (metres) of its middle.
    static constexpr float WALL_HOLD = 1.2f;
    /// A fallen piece lies this long (seconds), then shrinks away in SHRINK_TIME.
    static constexpr float FALLEN_TIME = 2.5f;
    static constexpr float SHRINK_TIME = 0.35f;

    void Start() override;

    /// Pieces that have fallen so far (for reports and tests).
    int Fallen() const { return m_fallen; }

private:
    eng::FrameTask WatchBuilding();
    eng::FrameTask FallAway(eng::Ref<eng::GameObject> piece);
    void Drop(eng::GameObject* piece);
    static bool HangsOnWall(const eng::GameObject* piece);
    static bool HeldByWall(eng::GameObject* piece);

    eng::Ref<Building> m_building;
    int m_fallen = 0;
};
