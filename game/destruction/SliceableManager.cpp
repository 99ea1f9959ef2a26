#include "game/destruction/SliceableManager.h"

#include <algorithm>

#include "engine/content/Instantiate.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "game/destruction/CubeSlicer.h"
#include "game/player/PlayerManager.h"

void SliceableManager::Init() {
    // Masters are cut under this object: keep it out of sight and out of the way.
    GetTransform()->SetPosition(MASTER_PARK_POSITION);
}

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

CubeSlicer* SliceableManager::MasterFor(const std::string& id) const {
    auto it = m_masterObjects.find(id);
    return it == m_masterObjects.end() ? nullptr : it->second.Get();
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

    // A frame either places a copy or glues the one placed before it, never both.
    CubeSlicer* last = m_lastCopy.Get();
    const bool mayReplace = !last || !last->GluePending();
    CubeSlicer* replaced = nullptr;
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
        eng::Transform* at = slicer->GetTransform();
        // Gone at the end of the frame, and marked so at once: the copy's gluing pass ignores it.
        eng::Object::Destroy(slicer->GetGameObject());
        eng::GameObject* copy = eng::Instantiate(master->GetGameObject(), at->Position(), at->Rotation(), at->Parent());
        if (copy) {
            copy->GetTransform()->SetLocalScale(at->LocalScale());
            if (CubeSlicer* placed = copy->GetComponent<CubeSlicer>()) {
                placed->RandomlyAttach();
                m_lastCopy = placed;
            }
            ++m_replacements;
        }
        replaced = slicer;
        break;  // one replacement per frame
    }
    if (replaced) UnRegisterCubeSlicer(replaced);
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
