#pragma once
// The engine system behind SceneManager: the list of loaded scenes and the loads and unloads in
// flight, completed at the frame's step 4 (AfterUpdate).
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/AsyncOperation.h"
#include "engine/content/ContentError.h"
#include "engine/content/Scene.h"
#include "engine/runtime/EngineSystem.h"

namespace eng {

class Engine;
class SceneMaker;

class SceneSystem final : public EngineSystem {
public:
    explicit SceneSystem(Engine& engine);
    ~SceneSystem() override;
    const char* SystemName() const override { return "Scenes"; }
    void AfterUpdate() override;
    void Shutdown() override;

    /// The system of the running engine, or null.
    static SceneSystem* Current();

    struct SceneInfo {
        int handle;
        std::string name;
    };
    const SceneInfo* Find(int handle) const;
    const std::vector<SceneInfo>& Scenes() const { return m_scenes; }
    int ActiveHandle() const;
    bool SetActive(int handle);

    std::shared_ptr<AsyncOperation> QueueLoad(const std::string& name, LoadSceneMode mode, bool background);
    std::shared_ptr<AsyncOperation> QueueUnload(int handle);
    bool LoadNow(const std::string& name, LoadSceneMode mode);

    /// A scene file read and parsed (off the main thread for background loads).
    struct Parsed;

    /// Seconds of building an asynchronous load may take per frame; its objects wake together in
    /// the frame it completes. Negative: the whole build in one frame (the default of headless
    /// runs, so that they repeat frame for frame); otherwise 4 ms.
    void SetBuildBudget(double seconds) { m_buildBudget = seconds; }
    double BuildBudget() const { return m_buildBudget; }
    /// Seconds the last frame spent building background loads (waking their objects excluded).
    double LastFrameBuildSeconds() const { return m_lastBuildSeconds; }

private:
    struct SlicedBuild;
    struct Pending {
        bool unload = false;
        std::string name;
        LoadSceneMode mode = LoadSceneMode::Single;
        int handle = 0;  ///< unloads
        std::shared_ptr<AsyncOperation> op;
        std::shared_ptr<Parsed> parsed;          ///< read synchronously
        std::future<std::shared_ptr<Parsed>> reading;  ///< read in the background
        std::shared_ptr<SlicedBuild> build;            ///< built over frames (background loads)
        std::shared_ptr<SceneMaker> maker;             ///< a scene source's document, made over frames
        bool made = false;                             ///< the document came from a scene source
        double madeSeconds = 0.0;                      ///< of this frame's budget, spent making it
    };
    bool Build(const std::string& name, LoadSceneMode mode, Parsed* parsed);
    /// Advances a background load's build; true once its objects are built.
    bool StepBuild(Pending& p);
    /// Advances a scene source's document within the frame's budget; true once it is made (in
    /// `p.parsed`, without a document when it could not be made).
    bool StepMaker(Pending& p);
    /// Wakes a background load's objects: the scene is loaded from then on.
    void Activate(Pending& p);
    void DropOtherScenes();
    void Unload(int handle);
    void DestroyScene(int handle);

    Engine& m_engine;
    std::vector<SceneInfo> m_scenes;  ///< loaded scenes, the persistent one first
    std::vector<Pending> m_pending;
    int m_nextHandle = 1;
    double m_buildBudget = 0.004;
    double m_lastBuildSeconds = 0.0;
    /// Parsed documents of finished loads, freed a slice per frame (a big tree takes a while).
    std::vector<std::shared_ptr<Parsed>> m_disposals;
    void FreeSomeDisposals();
};

}  // namespace eng
