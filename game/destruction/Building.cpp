/*
 * Tracks how many blocks remain on a building's wall cubes and decides when it falls. Awake
 * records a material for each kind of cube, and AddCubeSlicer passes it on to the cubes that
 * register. Requests for a count go through StartCount to CountWallFragments, which waits a frame,
 * counts and compares the result with a share of the starting count. At or below that share it
 * destroys the cubes and sends BuildingDestroyed.
 */
#include "game/destruction/Building.h"

#include <climits>

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameplayEvents.h"
#include "game/destruction/CubeSlicer.h"
#include "game/destruction/DestructableWall.h"

void Building::Awake() {
    m_subscriptions.Add(GameplayEvents::CheckBuildingBlockCount,
                        GameplayEvents::BasicDelegate(this, &Building::GameplayEventsOnCheckBuildingBlockCount));
    // Lets OnValidate act; before this it returns at once.
    m_inited = true;
    std::vector<CubeSlicer*> found;
    GetComponentsInChildren(found);
    for (CubeSlicer* slicer : found) {
        if (!slicer->Enabled()) continue;
        m_initialSlicers.emplace_back(slicer);
        if (m_slicerIdToMaterial.count(slicer->ID())) continue;  // the first slicer of a kind wins
        // A cube whose renderer is missing or disabled records nothing, so a later one with the
        // same ID can still supply the material.
        if (auto* renderer = slicer->GetComponentInChildren<eng::MeshRenderer>())
            if (renderer->Enabled()) m_slicerIdToMaterial[slicer->ID()] = renderer->SharedMaterial();
    }
    // Walls, roofs, windows and doors open round the creature where they stand between it and the
    // camera (their blocks and fallen pieces keep these materials). Only the renderers placed with the
    // building: the blocks are cut from its wall cubes later.
    std::vector<eng::MeshRenderer*> renderers;
    GetComponentsInChildren(renderers);
    for (eng::MeshRenderer* r : renderers)
        for (int i = 0; i < r->MaterialCount(); ++i)
            if (eng::Material* m = r->SharedMaterial(i)) m->SetSeeThrough(true);
}

void Building::Start() { m_startingBlocks = GetNumberOfBlocks(); }

void Building::OnDisable() { Unsubscribe(); }

void Building::OnDestroy() {
    Unsubscribe();
    BaseBehaviour::OnDestroy();
}

void Building::Unsubscribe() {
    m_subscriptions.Clear();
}

void Building::AddCubeSlicer(CubeSlicer* cubeSlicer) {
    if (!cubeSlicer) return;
    m_cubeSlicers.emplace_back(cubeSlicer);
    if (auto* wall = cubeSlicer->GetComponent<DestructableWall>()) {
        // Finds a material only once Awake has filled the map; a cube registered earlier gets no
        // override.
        auto it = m_slicerIdToMaterial.find(cubeSlicer->ID());
        if (it != m_slicerIdToMaterial.end()) wall->SetBlocksMaterialOverride(it->second.Get());
    }
}

void Building::RemoveCubeSlicer(CubeSlicer* cubeSlicer) {
    for (auto it = m_cubeSlicers.begin(); it != m_cubeSlicers.end(); ++it)
        if (it->Get() == cubeSlicer) {
            // Erasing invalidates the iterator, hence the return. One call removes one entry, even
            // if the cube was added twice.
            m_cubeSlicers.erase(it);
            return;
        }
}

int Building::GetNumberOfBlocks() {
    int count = 0;
    for (const eng::Ref<CubeSlicer>& r : m_cubeSlicers)
        if (CubeSlicer* s = r.Get()) count += s->GetTransform()->ChildCount();
    // Counting also changes state, for CalcHealth's calls too: with a start of 100, a count of 120
    // raises it to 120, and a later 119 marks damage.
    if (m_startingBlocks < count)
        m_startingBlocks = count;
    else if (count < m_startingBlocks)
        m_takenDamage = true;
    return count;
}

void Building::CheckBuildingBlockCount() { StartCount(); }

void Building::StartCount() {
    // An inactive building, or one about to be destroyed, drops the request instead of starting a
    // task.
    if (!GetGameObject()->ActiveInHierarchy() || IsDestroyPending()) return;
    StartTask(CountWallFragments());
}

eng::FrameTask Building::CountWallFragments() {
    // Each request clears the flag before waiting. Of three made in one frame, the first to resume
    // sets it and counts, and the other two leave.
    m_checkedThisFrame = false;
    co_await eng::NextFrame();
    if (m_checkedThisFrame || m_cubeSlicers.empty()) co_return;
    m_checkedThisFrame = true;
    ++m_countsMade;
    int count = GetNumberOfBlocks();
    // Read after the count, which may have raised the start. The product is cut to a whole number:
    // at a tolerance of 0.05, 130 blocks give 6, while 19 give 0, so all of those must go.
    m_minBlocks = static_cast<int>(m_destroyTolerance * static_cast<float>(m_startingBlocks));
    if (count > m_minBlocks || m_hasBeenDestroyed) co_return;
    // Set before the event is sent, so listeners already see the building as destroyed and a later
    // count stops at the test above.
    m_hasBeenDestroyed = true;
    for (const eng::Ref<CubeSlicer>& r : m_cubeSlicers)
        if (CubeSlicer* s = r.Get()) eng::Object::Destroy(s->GetGameObject());
    Unsubscribe();
    BuildingDestroyed.Send();
}

float Building::CalcHealth() {
    int range = m_startingBlocks - m_minBlocks;
    // Also avoids dividing by zero before any blocks have been counted, when both numbers are 0.
    if (range <= 0) return 1.0f;
    float health = static_cast<float>(GetNumberOfBlocks()) / static_cast<float>(range);
    return health < 0.0f ? 0.0f : (health > 1.0f ? 1.0f : health);
}

void Building::SetHasBeenDestroyed(bool hasBeenDestroyed) {
    // Changes only the flag and the object's visibility; the cubes stay and BuildingDestroyed is
    // not sent.
    m_hasBeenDestroyed = hasBeenDestroyed;
    GetGameObject()->SetActive(!hasBeenDestroyed);
}

void Building::OnDestroyAllBuildings() {
    // Any count is higher than this, so GetNumberOfBlocks takes the next one as the start.
    m_startingBlocks = INT_MIN;
    StartCount();
}

void Building::GameplayEvents_TntExploded(eng::Component*) { StartCount(); }

void Building::GameplayEventsOnCheckBuildingBlockCount() { StartCount(); }

void Building::OnValidate() {
    if (!m_inited) return;
    // The toggles work like buttons: each is cleared as it is applied, so the next validation does
    // not repeat it.
    if (!m_hasBeenDestroyed && m_debugDestroyBuilding) {
        m_debugDestroyBuilding = false;
        m_hasBeenDestroyed = true;
        GetGameObject()->SetActive(false);
    }
    if (m_hasBeenDestroyed && m_debugResetHasBeenDestroyed) {
        m_debugResetHasBeenDestroyed = false;
        m_hasBeenDestroyed = false;
    }
}

eng::Material* Building::MaterialFor(const std::string& slicerId) const {
    auto it = m_slicerIdToMaterial.find(slicerId);
    return it == m_slicerIdToMaterial.end() ? nullptr : it->second.Get();
}

void Building::Reflect(eng::FieldVisitor& v) {
    v.Field("m_buildingSize", m_buildingSize);
    v.Field("m_destroyTolerance", m_destroyTolerance);
    v.Field("m_constructionPositionOffset", m_constructionPositionOffset);
    v.Field("m_constructionRotationOffset", m_constructionRotationOffset);
    v.Field("m_completeBuildingRotationOffset", m_completeBuildingRotationOffset);
    v.Field("m_debugDestroyBuilding", m_debugDestroyBuilding);
    v.Field("m_debugResetHasBeenDestroyed", m_debugResetHasBeenDestroyed);
    v.Field("m_uiTriggerMask", m_uiTriggerMask);
}

ZD_REGISTER_TYPE(Building);
