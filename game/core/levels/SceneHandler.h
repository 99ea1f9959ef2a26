#pragma once
// Loads and unloads scenarios: sets of scenes loaded additively under a key, whose SceneRoots chain
// end to start. Loads are read in the background and their scenes created together, in list order,
// so each root finds the end point of the one before it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Vector3.h"
#include "engine/content/AsyncOperation.h"
#include "engine/object/Ref.h"
#include "game/core/SceneSingleton.h"

namespace ZDGameplay {

class SceneRoot;

class SceneHandler : public ZDCore::Utils::SceneSingleton<SceneHandler> {
public:
    using Callback = eng::Delegate<>;

    /// Loads one scene as a scenario; see the list form.
    void LoadScenario(const std::string& key, const std::string& scene, Callback sceneLoaded = {},
                      bool resetPosition = false, bool keepSamePos = false);
    /// Loads the scenes additively under `key`. The first root starts where the previous scenario
    /// started (`keepSamePos`), at the origin (`resetPosition`), or where the last root ended.
    /// `scenarioLoaded` runs on a later frame, once every scene's objects exist.
    void LoadScenario(const std::string& key, const std::vector<std::string>& scenes,
                      Callback scenarioLoaded = {}, bool resetPosition = false, bool keepSamePos = false);
    /// Destroys the scenario's roots, unloads its scenes and forgets it; `callback` one frame later.
    void UnloadScenario(const std::string& key, Callback callback = {});
    /// The same for every scenario.
    void UnloadAll(Callback callback = {});
    /// The live roots registered for a scenario (transient).
    std::vector<SceneRoot*> GetAllRootsForScenario(const std::string& scenarioId) const;
    /// Hands the root's end on to the next root and files it under the scenario being loaded.
    void RegisterRoot(SceneRoot* newSceneRoot);

    eng::Vector3 OrientationForNextRoot() const { return m_nextRootForward; }
    eng::Vector3 PositionForNextRoot() const { return m_nextRootPosition; }
    eng::Vector3 LastScenarioStartlPosition() const { return m_lastScenarioStartPosition; }
    bool IsUsingOrientation() const { return m_useOrientation; }
    /// Scene names recorded for a scenario, in load order (empty when unknown).
    std::vector<std::string> GetScenesForScenario(const std::string& key) const;
    /// Keys of the scenarios loaded and not yet unloaded.
    std::vector<std::string> LoadedScenarios() const;

    void Reflect(eng::FieldVisitor& v) override;

private:
    eng::FrameTask FinishLoading(std::vector<std::shared_ptr<eng::AsyncOperation>> ops, Callback callback);
    eng::FrameTask Unload(std::vector<std::string> keys, bool all, Callback callback);

    eng::Vector3 m_sceneStartOffset;
    bool m_useOrientation = false;
    eng::Vector3 m_nextRootForward = eng::Vector3::forward();
    eng::Vector3 m_nextRootPosition;
    eng::Vector3 m_lastScenarioStartPosition;
    std::map<std::string, std::vector<std::string>> m_loadedSceneNames;
    std::map<std::string, std::vector<eng::Ref<SceneRoot>>> m_loadedSceneRoots;
    std::string m_currentLoadingStage;
    /// Loads still in flight per scenario: an unload waits for them so no scene arrives after it.
    std::map<std::string, std::vector<std::shared_ptr<eng::AsyncOperation>>> m_pendingLoads;
};

}  // namespace ZDGameplay
