#include "game/destruction/SliceableManager.h"

#include <algorithm>

#include "engine/content/Instantiate.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "game/destruction/Block.h"
#include "game/destruction/CubeSlicer.h"
#include "game/player/PlayerManager.h"

void SliceableManager::Init() {
    // Masters are cut under this object: keep it out of sight and out of the way.
    GetTransform()->SetPosition(MASTER_PARK_POSITION);
}

// A null or already listed cube is ignored, so a cube cannot appear twice in the sorted list.
void SliceableManager::RegisterCubeSlicer(CubeSlicer* cubeSlicer) {
    if (!cubeSlicer) return;
    for (const eng::Ref<CubeSlicer>& r : m_slicableObjects)
        if (r.Get() == cubeSlicer) return;
    m_slicableObjects.emplace_back(cubeSlicer);
}

void SliceableManager::UnRegisterCubeSlicer(CubeSlicer* cubeSlicer) {
    for (auto it = m_slicableObjects.begin(); it != m_slicableObjects.end(); ++it)
        if (it->Get() == cubeSlicer) {
            m_slicableObjects.erase(it);
            return;
        }
}

bool SliceableManager::IsSlicerFinished(const std::string& cubeSlicerID) const {
    CubeSlicer* master = MasterFor(cubeSlicerID);
    return master && master->Finished();
}

// Null means either an unknown ID or a master that has since been destroyed.
CubeSlicer* SliceableManager::MasterFor(const std::string& id) const {
    auto it = m_masterObjects.find(id);
    return it == m_masterObjects.end() ? nullptr : it->second.Get();
}

void SliceableManager::SetCovered(bool covered) { m_covered = covered; }

bool SliceableManager::CutAround(float radius) const {
    const float reach = radius > 0.0f ? radius : MIN_ACTIVATE_DISTANCE;
    const eng::Vector3 player =
        PlayerManager::Instance() ? PlayerManager::Instance()->GetPlayerPosition() : eng::Vector3{};
    for (const eng::Ref<CubeSlicer>& r : m_slicableObjects)
        if (const CubeSlicer* s = r.Get())
            if (eng::Vector3::Distance(s->GetTransform()->Position(), player) < reach) return false;
    const CubeSlicer* last = m_lastCopy.Get();
    return !last || !last->GluePending();
}

int SliceableManager::BlocksPerCopy(const std::string& id, CubeSlicer* master) {
    auto it = m_blocksPerCopy.find(id);
    if (it != m_blocksPerCopy.end()) return it->second;
    std::vector<Block*> blocks;
    master->GetComponentsInChildren(blocks, true);
    const int n = std::max<int>(1, static_cast<int>(blocks.size()));
    m_blocksPerCopy[id] = n;
    return n;
}

void SliceableManager::Update() {
    if (m_slicableObjects.empty()) return;
    eng::Vector3 player = PlayerManager::Instance() ? PlayerManager::Instance()->GetPlayerPosition() : eng::Vector3{};
    m_sorted.clear();
    for (const eng::Ref<CubeSlicer>& r : m_slicableObjects)
        if (CubeSlicer* s = r.Get())
            m_sorted.push_back({eng::Vector3::Distance(s->GetTransform()->Position(), player), s});
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [](const Entry& a, const Entry& b) { return a.distance < b.distance; });

    // In play a frame either places a copy or glues the one placed before it, never both; covered,
    // each copy is glued as soon as it is placed, before the next goes in (so each pass meets the
    // town as it would in play), until the frame's budget of blocks is spent.
    CubeSlicer* last = m_lastCopy.Get();
    const bool mayReplace = !last || !last->GluePending();
    // In play one copy a frame; covered, copies up to the block budget (the first always goes).
    int budget = m_covered ? COVERED_BLOCK_BUDGET : 0;
    bool placedAny = false;
    m_replaced.clear();
    for (const Entry& e : m_sorted) {
        CubeSlicer* slicer = e.slicer;
        if (e.distance >= MIN_ACTIVATE_DISTANCE || slicer->Finished()) continue;
        auto it = m_masterObjects.find(slicer->ID());
        CubeSlicer* master = it == m_masterObjects.end() ? nullptr : it->second.Get();
        if (!master) {
            eng::GameObject* copy = eng::Instantiate(slicer->GetGameObject(), GetTransform());
            if (!copy) continue;
            copy->GetTransform()->SetLocalPositionAndRotation({}, eng::Quaternion::identity());
            CubeSlicer* made = copy->GetComponent<CubeSlicer>();
            if (!made) continue;
            m_masterObjects[slicer->ID()] = made;
            made->BeginSlice();
            continue;
        }
        if (!master->Finished() || !mayReplace) continue;
        const int blocks = BlocksPerCopy(slicer->ID(), master);
        if (placedAny && blocks > budget) break;
        budget -= blocks;
        placedAny = true;
        eng::Transform* at = slicer->GetTransform();
        const eng::Vector3 position = at->Position(), scale = at->LocalScale();
        const eng::Quaternion rotation = at->Rotation();
        eng::Transform* parent = at->Parent();
        if (m_covered) {
            // Glued at once below: the placed cube goes first, as it has by the time a pass of
            // play glues (its leaving unregisters it).
            eng::Object::DestroyImmediate(slicer->GetGameObject());
        } else {
            // Gone at the end of the frame, and marked so at once: the copy's gluing pass ignores it.
            eng::Object::Destroy(slicer->GetGameObject());
            m_replaced.push_back(slicer);
        }
        eng::GameObject* copy = eng::Instantiate(master->GetGameObject(), position, rotation, parent);
        if (copy) {
            copy->GetTransform()->SetLocalScale(scale);
            if (CubeSlicer* placed = copy->GetComponent<CubeSlicer>()) {
                if (m_covered) {
                    placed->GlueNow();
                } else {
                    placed->RandomlyAttach();
                    m_lastCopy = placed;
                }
            }
            ++m_replacements;
        }
        if (budget <= 0) break;  // in play: one replacement per frame
    }
    for (CubeSlicer* replaced : m_replaced) UnRegisterCubeSlicer(replaced);
    // Drop entries whose cube went away.
    m_slicableObjects.erase(std::remove_if(m_slicableObjects.begin(), m_slicableObjects.end(),
                                           [](const eng::Ref<CubeSlicer>& r) { return !r; }),
                            m_slicableObjects.end());
}

ZD_REGISTER_TYPE(SliceableManager);

namespace {
// The cubes' scheduler is this manager.
[[maybe_unused]] const bool s_schedulerInstalled = [] {
    SliceScheduler::s_current = []() -> SliceScheduler* { return SliceableManager::Instance(); };
    SliceScheduler::s_exists = [] { return SliceableManager::Exist(); };
    return true;
}();
}  // namespace
