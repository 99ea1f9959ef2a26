#pragma once
// A building: the wall cubes standing under one root. It counts the blocks still attached to its
// cubes when asked and declares itself destroyed once no more than its tolerance share of the
// starting count is left; then the remaining cubes go.
#include <map>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Vector3.h"
#include "engine/content/LayerMask.h"
#include "engine/object/Ref.h"
#include "engine/object/FrameTask.h"
#include "game/core/BaseBehaviour.h"
#include "game/destruction/CubeSlicer.h"
#include "game/util/Subscriptions.h"
#include "game/util/Registered.h"

namespace eng {
class Collider;
class Material;
}  // namespace eng

class Building : public ZDCore::BaseBehaviour, public CubeHolder, public ZDCore::Utils::Registered<Building> {
public:
    enum class BuildingSizes { SMALL = 0, MEDIUM = 1, LARGE = 2 };
    /// A building fell (its count reached its tolerance); raised once per building.
    static inline eng::Event<> BuildingDestroyed;

    BuildingSizes BuildingSize() const { return m_buildingSize; }
    eng::Vector3 ConstructionPositionOffset() const { return m_constructionPositionOffset; }
    float ConstructionRotationOffset() const { return m_constructionRotationOffset; }
    float EarningsBuildingRotationOffset() const { return m_completeBuildingRotationOffset; }
    bool HasBeenDestroyed() const { return m_hasBeenDestroyed; }
    /// The live wall cubes of this building. Transient.
    const std::vector<eng::Ref<CubeSlicer>>& cubeSlicers() const { return m_cubeSlicers; }

    /// Registers a wall cube; a cube with a wall gets this building's material for its kind.
    void AddCubeSlicer(CubeSlicer* cubeSlicer) override;
    void RemoveCubeSlicer(CubeSlicer* cubeSlicer) override;
    /// Blocks still attached: the direct children of every registered cube. Raises the starting
    /// count when this one is higher; marks damage when it is lower.
    int GetNumberOfBlocks();
    /// Asks for a recount next frame (several requests in one frame count once).
    void CheckBuildingBlockCount();
    /// Share of the destructible blocks still standing, 0..1.
    float CalcHealth();
    /// Marks the building destroyed (or not) and shows its object exactly when it is not.
    void SetHasBeenDestroyed(bool hasBeenDestroyed);
    void GameplayEvents_UpdateBuildingTolerance(float value) { m_destroyTolerance = value; }
    /// The next count becomes the new starting count.
    void OnDestroyAllBuildings();
    void GameplayEvents_TntExploded(eng::Component* renderer);
    void GameplayEventsOnCheckBuildingBlockCount();
    void OnEnterUITrigger(eng::Collider*) {}
    void OnExitUITrigger(eng::Collider*) {}
    /// Editor: applies the debug toggles (destroy, reset) once creation has run.
    void OnValidate();

    int StartingBlocks() const { return m_startingBlocks; }
    /// Counts made by the count-wall-fragments task since creation (at most one per frame).
    int CountsMade() const { return m_countsMade; }
    int MinBlocks() const { return m_minBlocks; }
    bool TakenDamage() const { return m_takenDamage; }
    eng::Material* MaterialFor(const std::string& slicerId) const;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Reflect(eng::FieldVisitor& v) override;

    BuildingSizes m_buildingSize = BuildingSizes::SMALL;
    float m_destroyTolerance = 0.05f;
    eng::Vector3 m_constructionPositionOffset;
    float m_constructionRotationOffset = 0.0f;
    float m_completeBuildingRotationOffset = 0.0f;
    bool m_debugDestroyBuilding = false;
    bool m_debugResetHasBeenDestroyed = false;
    eng::LayerMask m_uiTriggerMask;

private:
    eng::FrameTask CountWallFragments();
    void StartCount();
    void Unsubscribe();

    std::vector<eng::Ref<CubeSlicer>> m_cubeSlicers;
    std::vector<eng::Ref<CubeSlicer>> m_initialSlicers;
    std::map<std::string, eng::Ref<eng::Material>> m_slicerIdToMaterial;
    bool m_hasBeenDestroyed = false;
    bool m_checkedThisFrame = false;
    int m_startingBlocks = 0;
    int m_minBlocks = 0;
    bool m_inited = false;
    bool m_takenDamage = false;
    ZDGameplay::Subscriptions m_subscriptions;
    int m_countsMade = 0;
};

ZD_ENUM(Building::BuildingSizes, SMALL, MEDIUM, LARGE)
