/*
 * Keeps the scenes and roots of each scenario under its key and places scenarios one after
 * another. LoadScenario sets the start position and starts the reads, and FinishLoading releases
 * the scenes together. RegisterRoot then files each root under the key loaded last and moves the
 * next position to that root's end. Unload first waits for pending loads of its keys, then removes
 * roots, scenes and records.
 */
#include "game/core/levels/SceneHandler.h"

#include <algorithm>
#include <set>

#include "engine/content/SceneManager.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "game/core/levels/SceneRoot.h"

namespace ZDGameplay {

namespace {
// True for an empty list, so a scenario without scenes still finishes and calls back.
bool AllDone(const std::vector<std::shared_ptr<eng::AsyncOperation>>& ops) {
    return std::all_of(ops.begin(), ops.end(), [](const auto& op) { return op->IsDone(); });
}
}  // namespace

void SceneHandler::LoadScenario(const std::string& key, const std::string& scene, Callback sceneLoaded,
                                bool resetPosition, bool keepSamePos) {
    LoadScenario(key, std::vector<std::string>{scene}, std::move(sceneLoaded), resetPosition, keepSamePos);
}

void SceneHandler::LoadScenario(const std::string& key, const std::vector<std::string>& scenes,
                                Callback scenarioLoaded, bool resetPosition, bool keepSamePos) {
    m_currentLoadingStage = key;
    // `keepSamePos` wins over `resetPosition`. The start is remembered without the offset, so
    // repeating a scenario does not add it twice: if the last root ended at z 50 and the offset is
    // z 5, the load starts at 55, and a repeat computes 50 + 5 = 55 again.
    if (keepSamePos) {
        m_nextRootPosition = m_lastScenarioStartPosition;
    } else if (resetPosition) {
        m_nextRootPosition = eng::Vector3::zero();
        m_lastScenarioStartPosition = eng::Vector3::zero();
    } else {
        m_lastScenarioStartPosition = m_nextRootPosition;
    }
    m_nextRootPosition += m_sceneStartOffset;

    std::vector<std::shared_ptr<eng::AsyncOperation>> ops;
    // Creates the record even for an empty scene list, and loading a key again appends to its
    // names.
    auto& names = m_loadedSceneNames[key];
    for (const std::string& name : scenes) {
        names.push_back(name);
        auto op = eng::SceneManager::LoadSceneAsync(name, eng::LoadSceneMode::Additive);
        // Held until every scene of the scenario is read, so they are created in list order and
        // each root chains onto the one before it.
        if (!op->IsDone()) op->SetAllowSceneActivation(false);
        ops.push_back(op);
    }
    // Operations stay here after they finish, until the key is unloaded; a finished one does not
    // hold up the unload.
    auto& pending = m_pendingLoads[key];
    pending.insert(pending.end(), ops.begin(), ops.end());
    StartTask(FinishLoading(std::move(ops), std::move(scenarioLoaded)));
}

eng::FrameTask SceneHandler::FinishLoading(std::vector<std::shared_ptr<eng::AsyncOperation>> ops,
                                           Callback callback) {
    // Conditions capture the task's own locals by reference: they live as long as the task.
    co_await eng::NextFrame{};
    // Progress of 0.9 is accepted because the scenes are still held back at this point and are
    // released only after this wait.
    auto read = [&ops] {
        return std::all_of(ops.begin(), ops.end(),
                           [](const auto& op) { return op->IsDone() || op->Progress() >= 0.9f; });
    };
    if (!read()) co_await eng::WaitUntil(read);
    for (const auto& op : ops) op->SetAllowSceneActivation(true);
    if (!AllDone(ops)) co_await eng::WaitUntil([&ops] { return AllDone(ops); });
    // Called before the forward direction is cleared, so the callback can still read the last
    // root's direction.
    if (callback) callback();
    m_nextRootForward = eng::Vector3::zero();
}

void SceneHandler::UnloadScenario(const std::string& key, Callback callback) {
    StartTask(Unload({key}, false, std::move(callback)));
}

void SceneHandler::UnloadAll(Callback callback) {
    StartTask(Unload({}, true, std::move(callback)));
}

// The arguments are taken by value because the task can outlive the call that started it.
eng::FrameTask SceneHandler::Unload(std::vector<std::string> keys, bool all, Callback callback) {
    if (all) {
        keys.clear();
        for (const auto& [key, names] : m_loadedSceneNames)
            if (!names.empty()) keys.push_back(key);
    }
    // Holds its own shared pointers, so the wait does not depend on the map staying unchanged.
    std::vector<std::shared_ptr<eng::AsyncOperation>> inFlight;
    for (const std::string& key : keys) {
        auto it = m_pendingLoads.find(key);
        if (it != m_pendingLoads.end()) inFlight.insert(inFlight.end(), it->second.begin(), it->second.end());
    }
    if (!AllDone(inFlight)) co_await eng::WaitUntil([&inFlight] { return AllDone(inFlight); });

    std::set<int> claimed;  // a scene listed twice (an in-between scene) is loaded twice: unload both copies
    for (const std::string& key : keys) {
        if (auto roots = m_loadedSceneRoots.find(key); roots != m_loadedSceneRoots.end())
            for (const auto& root : roots->second)
                if (SceneRoot* r = root.Get()) eng::Object::Destroy(r->GetGameObject());
        // Scenes are unloaded even when none of their roots registered, so nothing stays behind.
        if (auto names = m_loadedSceneNames.find(key); names != m_loadedSceneNames.end()) {
            for (const std::string& name : names->second) {
                // Takes one loaded copy for each recorded name. For the names A, J, B, J the first
                // J claims one handle, and the second skips that handle and finds the other copy.
                for (int i = 0, n = eng::SceneManager::SceneCount(); i < n; ++i) {
                    eng::Scene scene = eng::SceneManager::GetSceneAt(i);
                    if (scene.Name() != name || claimed.count(scene.Handle())) continue;
                    claimed.insert(scene.Handle());
                    eng::SceneManager::UnloadSceneAsync(scene);
                    break;
                }
            }
        }
        m_pendingLoads.erase(key);
    }
    if (all) {
        m_loadedSceneNames.clear();
        m_loadedSceneRoots.clear();
    } else {
        // Erased after the loop above, which still needs the names and roots.
        for (const std::string& key : keys) {
            m_loadedSceneNames.erase(key);
            m_loadedSceneRoots.erase(key);
        }
    }
    co_await eng::NextFrame{};
    if (callback) callback();
}

// Roots destroyed in the meantime are skipped, so the list can be shorter than the number
// registered.
std::vector<SceneRoot*> SceneHandler::GetAllRootsForScenario(const std::string& scenarioId) const {
    std::vector<SceneRoot*> out;
    auto it = m_loadedSceneRoots.find(scenarioId);
    if (it == m_loadedSceneRoots.end()) return out;
    for (const auto& r : it->second)
        if (SceneRoot* root = r.Get()) out.push_back(root);
    return out;
}

// The next position is the root's position plus its end point: a root at z 5 with an end point of
// z 20 hands on z 25. The start offset is not added here, so it separates scenarios but not the
// roots within one.
void SceneHandler::RegisterRoot(SceneRoot* newSceneRoot) {
    if (!newSceneRoot) return;
    m_nextRootForward = newSceneRoot->EndPointForward().Normalized();
    m_nextRootPosition = newSceneRoot->GetTransform()->Position() + newSceneRoot->EndPoint();
    m_loadedSceneRoots[m_currentLoadingStage].emplace_back(newSceneRoot);
}

std::vector<std::string> SceneHandler::GetScenesForScenario(const std::string& key) const {
    auto it = m_loadedSceneNames.find(key);
    return it == m_loadedSceneNames.end() ? std::vector<std::string>{} : it->second;
}

// A key appears as soon as its load is requested. Keys come in string order, not load order, so
// "l10s0" precedes "l2s0".
std::vector<std::string> SceneHandler::LoadedScenarios() const {
    std::vector<std::string> keys;
    for (const auto& [key, names] : m_loadedSceneNames) keys.push_back(key);
    return keys;
}

// Just the two settings are reflected; positions and scenario records are run-time state.
void SceneHandler::Reflect(eng::FieldVisitor& v) {
    v.Field("m_sceneStartOffset", m_sceneStartOffset);
    v.Field("m_useOrientation", m_useOrientation);
}

}  // namespace ZDGameplay

ZD_REGISTER_TYPE(ZDGameplay::SceneHandler);
