/*
 * Carries out scene loads and unloads once per frame and keeps the list of loaded scenes.
 * QueueLoad and QueueUnload only add a Pending; AfterUpdate takes each one through making or
 * reading, building and activation, and puts back what is not ready. Plain loads and scenes built
 * in code go through Build in one go, while documents obtained in the background go through
 * StepBuild and then Activate. These paths share m_scenes, whose first entry is the persistent
 * scene. The SceneManager and Scene functions at the end look up the current engine's system and
 * work on that list.
 */
#include "engine/content/SceneSystem.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/content/ContentJson.h"
#include "engine/content/HierarchyBuilder.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/content/SceneSources.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/CodeScenes.h"
#include "engine/runtime/Engine.h"

namespace eng {

namespace {

constexpr const char* PERSISTENT_NAME = "Persistent";

// A file scene's name becomes one component of a path, so separators, a NUL and the dot names are
// refused: "Town" passes, "a/b" does not. CanLoad asks this only after code scenes and sources,
// whose names are free of the rule.
bool ValidSceneName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

// Launch policy of background reads: threads where the platform has them.
std::launch ReadPolicy() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // Without threads the read runs inside AfterUpdate, on the first get() or wait().
    return std::launch::deferred;
#else
    return std::launch::async;
#endif
}

}  // namespace

// A scene file read and parsed (off the main thread for background loads).
struct SceneSystem::Parsed {
    // The path, or the made-up label of a source's document; messages use it to say where a
    // problem is.
    std::string file;
    // Empty when nothing could be read or made; the reasons are then in `report`, and Build logs
    // them.
    std::optional<content::Json> doc;
    ContentReport report;
};

namespace {
std::shared_ptr<SceneSystem::Parsed> ReadScene(std::string file);
/// What a scene source's document is called in messages.
std::string MadeFile(const std::string& name) { return "<" + name + " (made)>"; }
/// A plain load's document: read from the file, or made at once by the scene source that claims it.
std::shared_ptr<SceneSystem::Parsed> ReadOrMake(const std::string& name) {
    // Scenes built in code are not looked at here: both callers ask CodeScenes first.
    if (!SceneSources::Claimed(name)) return ReadScene(SceneManager::SceneFile(name));
    auto p = std::make_shared<SceneSystem::Parsed>();
    p->file = MadeFile(name);
    content::Json doc;
    if (SceneSources::MakeNow(name, doc, p->report)) p->doc = std::move(doc);
    return p;
}
}

// A background build kept from frame to frame. The Pending holds it by pointer, so moving the
// Pending between lists leaves the options and result where the build was given them. The handle
// is taken when building starts but joins m_scenes only in Activate, so until then Scene::IsValid
// is false for it.
struct SceneSystem::SlicedBuild {
    int handle = 0;
    content::BuildOptions options;
    content::BuildResult result;
    std::unique_ptr<content::HierarchyBuild> build;
    std::vector<Ref<GameObject>> roots;  ///< once built: what may be destroyed while activation waits
};

SceneSystem::SceneSystem(Engine& engine) : m_engine(engine) {
    // A negative budget runs makers and builds to the end in one step, so the frame a scene
    // arrives in does not depend on the machine's speed.
    if (engine.Config().headless) m_buildBudget = -1.0;
    // The persistent scene must stay first: SceneCount subtracts one for it and GetSceneAt skips
    // index 0.
    m_scenes.push_back({GameObject::PERSISTENT_SCENE, PERSISTENT_NAME});
    // The scene objects go to before any scene is loaded.
    m_scenes.push_back({engine.ActiveSceneId(), ""});
    // Starts above the engine's initial scene id and at least at 1: id 0 gives 1, id 5 gives 6. It
    // only grows, so a handle to an unloaded scene never comes to mean a later one.
    m_nextHandle = std::max(1, engine.ActiveSceneId() + 1);
}

SceneSystem::~SceneSystem() = default;

SceneSystem* SceneSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<SceneSystem>() : nullptr;
}

void SceneSystem::Shutdown() {
    m_disposals.clear();
    // Lets each reader finish before its Pending is dropped; a deferred read is run here by
    // wait().
    for (auto& p : m_pending)
        if (p.reading.valid()) p.reading.wait();
    m_pending.clear();
    // Template objects belonged to this engine.
    Resources::ForgetTemplates();
}

// The pointer leads into m_scenes, so it must not be kept across a load or unload.
const SceneSystem::SceneInfo* SceneSystem::Find(int handle) const {
    for (const auto& s : m_scenes)
        if (s.handle == handle) return &s;
    return nullptr;
}

int SceneSystem::ActiveHandle() const { return m_engine.ActiveSceneId(); }

// Choosing the scene that is already active succeeds without an event. Otherwise the engine's id
// changes first, so listeners already see the new active scene.
bool SceneSystem::SetActive(int handle) {
    if (handle == GameObject::PERSISTENT_SCENE || !Find(handle)) return false;
    int previous = m_engine.ActiveSceneId();
    if (previous == handle) return true;
    m_engine.SetActiveSceneId(handle);
    SceneManager::ActiveSceneChanged().Send(Scene(previous), Scene(handle));
    return true;
}

namespace {
// May run on a reader thread, so it works on its own Parsed and puts a failure to open the file in
// the report instead of logging it.
std::shared_ptr<SceneSystem::Parsed> ReadScene(std::string file) {
    auto p = std::make_shared<SceneSystem::Parsed>();
    p->file = file;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        p->report.Add(file, "", "cannot read the scene file");
        return p;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    p->doc = content::ParseJson(text, file, p->report);
    return p;
}
}  // namespace

std::shared_ptr<AsyncOperation> SceneSystem::QueueLoad(const std::string& name, LoadSceneMode mode, bool background) {
    auto op = std::make_shared<AsyncOperation>();
    if (!SceneManager::CanLoad(name)) {
        Log::Error("SceneManager: no scene named '" + name + "' (no file " + SceneManager::SceneFile(name) +
                   " and no scene built in code)");
        op->Finish(false);
        return op;
    }
    Pending p;
    p.name = name;
    p.mode = mode;
    p.op = op;
    // Code scenes win over sources, and sources over files. A code scene gets neither maker nor
    // reader, so Build runs it at step 4 even for a background load. The same happens when Make
    // returns null: the load goes on like a plain one, and MakeNow reports the problem.
    if (!CodeScenes::Find(name) && SceneSources::Claimed(name)) {
        // Made by its source: over frames for background loads, at once at step 4 for plain ones.
        if (background) p.maker = SceneSources::Make(name);
    } else if (!CodeScenes::Find(name)) {
        std::string file = SceneManager::SceneFile(name);
        if (background)
            p.reading = std::async(ReadPolicy(), ReadScene, file);
        // Plain loads read at step 4, in the frame they complete.
    }
    m_pending.push_back(std::move(p));
    return op;
}

// Null for the persistent scene and for a handle that is not loaded. The rule about the last
// remaining scene is kept by UnloadSceneAsync, not here.
std::shared_ptr<AsyncOperation> SceneSystem::QueueUnload(int handle) {
    if (handle == GameObject::PERSISTENT_SCENE || !Find(handle)) return nullptr;
    Pending p;
    p.unload = true;
    p.handle = handle;
    p.op = std::make_shared<AsyncOperation>();
    auto op = p.op;
    m_pending.push_back(std::move(p));
    return op;
}

void SceneSystem::AfterUpdate() {
    m_lastBuildSeconds = 0.0;
    // Comes before the early return so that old documents go on being freed in frames with nothing
    // queued.
    FreeSomeDisposals();
    if (m_pending.empty()) return;
    // Operations queued while these complete (from Awake or the loaded event) wait for the next frame.
    std::vector<Pending> now;
    // Emptying m_pending first lets handlers queue new operations without disturbing the vector
    // being walked.
    now.swap(m_pending);
    std::vector<Pending> waiting;
    for (auto& p : now) {
        if (p.unload) {
            Unload(p.handle);
            p.op->Finish(true);
            continue;
        }
        // A finished maker is released and leaves its result in p.parsed, so this step is skipped
        // in later frames and the entry goes on below.
        if (p.maker && !StepMaker(p)) {
            waiting.push_back(std::move(p));
            continue;
        }
        if (p.reading.valid()) {
            // Headless runs step game time faster than the clock: waiting for the reader here keeps
            // the frame at which a scene arrives the same from run to run.
            if (Application::IsHeadless()) p.reading.wait();
            // Asking a deferred future for its status does not run it; get() does. After either
            // get() the future is no longer valid, so later frames skip this block.
            if (p.reading.wait_for(std::chrono::seconds(0)) == std::future_status::deferred) {
                p.parsed = p.reading.get();
            } else if (p.reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                p.parsed = p.reading.get();
            } else {
                waiting.push_back(std::move(p));
                continue;
            }
        }
        // Only background loads that gave a document enter here. While activation is held back
        // StepBuild is still called each frame, but once the build is done it merely sets the
        // progress again.
        if (p.parsed && p.parsed->doc) {
            // A file read in the background is built a slice per frame, its objects held asleep,
            // and wakes once the build is done and activation is allowed.
            if (!StepBuild(p) || !p.op->AllowSceneActivation()) {
                waiting.push_back(std::move(p));
                continue;
            }
            Activate(p);
            continue;
        }
        if (p.reading.valid() || p.parsed) p.op->SetProgress(0.9f);
        // Plain loads, code scenes and failed background loads arrive here. Even a failed one
        // waits for permission before it finishes, because Build is what reports it.
        if (!p.op->AllowSceneActivation()) {
            p.op->SetProgress(0.9f);
            waiting.push_back(std::move(p));
            continue;
        }
        // A plain load is read or made here, in the frame it completes; a code scene passes null
        // to Build.
        if (!p.parsed && !CodeScenes::Find(p.name)) p.parsed = ReadOrMake(p.name);
        bool ok = Build(p.name, p.mode, p.parsed.get());
        p.op->Finish(ok);
    }
    // What is still waiting goes ahead of what was queued meanwhile, which keeps the order of the
    // requests.
    for (auto& p : m_pending) waiting.push_back(std::move(p));
    m_pending = std::move(waiting);
}

// Bypasses the queue, so it completes ahead of loads already waiting there.
bool SceneSystem::LoadNow(const std::string& name, LoadSceneMode mode) {
    if (!SceneManager::CanLoad(name)) {
        Log::Error("SceneManager: no scene named '" + name + "'");
        return false;
    }
    std::shared_ptr<Parsed> parsed;
    if (!CodeScenes::Find(name)) parsed = ReadOrMake(name);
    return Build(name, mode, parsed.get());
}

void SceneSystem::DestroyScene(int handle) {
    // References are collected first because destroying objects changes the engine's list, and
    // destroying one root may take another with it; its Ref then gives null and is skipped.
    std::vector<Ref<GameObject>> roots;
    for (GameObject* go : m_engine.Objects())
        if (!go->GetTransform()->Parent() && go->SceneId() == handle) roots.emplace_back(go);
    for (auto& r : roots)
        if (GameObject* go = r.Get()) Object::DestroyImmediate(go);
}

void SceneSystem::Unload(int handle) {
    // The scene may be gone already, say when a Single load earlier in the same frame dropped it;
    // AfterUpdate finishes the operation as a success all the same.
    if (!Find(handle)) return;
    DestroyScene(handle);
    m_scenes.erase(std::remove_if(m_scenes.begin(), m_scenes.end(), [&](const SceneInfo& s) { return s.handle == handle; }),
                   m_scenes.end());
    if (m_engine.ActiveSceneId() == handle) {
        // Another loaded scene takes over; the persistent one never becomes active.
        for (const auto& s : m_scenes)
            if (s.handle != GameObject::PERSISTENT_SCENE) {
                // The listeners of this event may change m_scenes, so the loop has to end right
                // after the call. The previous scene they are given is already unloaded, and its
                // IsValid is false.
                SetActive(s.handle);
                break;
            }
    }
    SceneManager::SceneUnloaded().Send(Scene(handle));
}

bool SceneSystem::Build(const std::string& name, LoadSceneMode mode, Parsed* parsed) {
    const bool code = CodeScenes::Find(name) != nullptr;
    if (!code && (!parsed || !parsed->doc)) {
        // Nothing changes when the file cannot be read: the scenes loaded so far stay.
        if (parsed)
            for (const auto& e : parsed->report.Errors()) Log::Error(e.ToString());
        Log::Error("SceneManager: the scene '" + name + "' could not be loaded");
        return false;
    }
    // Comes after the check for a document, so a failed load leaves the old scenes alone, and
    // before the new entry is added, so the new scene is not dropped with them.
    if (mode == LoadSceneMode::Single) DropOtherScenes();
    const int handle = m_nextHandle++;
    m_scenes.push_back({handle, name});
    // DropOtherScenes does not touch the engine's active id, so after a Single load this is still
    // the old scene's and can be reported as the previous one.
    const int previousActive = m_engine.ActiveSceneId();
    {
        // Awake and OnEnable of the new objects run when the whole scene is built.
        ActivationHold hold;
        if (const auto* builder = CodeScenes::Find(name)) {
            // New root objects go to the active scene, so the new one is made active while the
            // builder runs. The id is set directly, without an event, and put back because an
            // Additive load must not change it.
            m_engine.SetActiveSceneId(handle);
            (*builder)();
            m_engine.SetActiveSceneId(previousActive);
        } else if (parsed) {
            parsed->report.Clear();
            if (parsed->doc) {
                content::BuildOptions options;
                options.file = parsed->file;
                options.report = &parsed->report;
                options.sceneId = handle;
                content::BuildResult result;
                content::BuildHierarchy(*parsed->doc, options, result);
            }
            for (const auto& e : parsed->report.Errors()) Log::Error(e.ToString());
        }
        if (mode == LoadSceneMode::Single) {
            m_engine.SetActiveSceneId(handle);
            // Sent while the hold is in force, so listeners hear of the change before the new
            // objects wake. SceneLoaded follows once the hold has ended.
            if (previousActive != handle) SceneManager::ActiveSceneChanged().Send(Scene(previousActive), Scene(handle));
        }
    }
    SceneManager::SceneLoaded().Send(Scene(handle), mode);
    return true;
}

void SceneSystem::FreeSomeDisposals() {
    if (m_disposals.empty()) return;
    // About a millisecond a frame: the objects of the document go from the back.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
    while (!m_disposals.empty()) {
        Parsed& p = *m_disposals.back();
        content::Json* objects = nullptr;
        if (p.doc && p.doc->is_object())
            if (auto it = p.doc->find("objects"); it != p.doc->end() && it->is_array()) objects = &*it;
        if (objects) {
            auto& list = objects->get_ref<content::Json::array_t&>();
            for (int n = 0; !list.empty(); ++n) {
                // The clock is read once in 64 objects, first at n = 63, so each call removes up
                // to 63 before it can stop. A document left half empty stays at the back and is
                // continued next frame.
                if ((n & 63) == 63 && std::chrono::steady_clock::now() >= until) return;
                list.pop_back();
            }
        }
        // Frees the rest of the document, or all of it at once when it has no "objects" array.
        m_disposals.pop_back();
        if (std::chrono::steady_clock::now() >= until) return;
    }
}

void SceneSystem::DropOtherScenes() {
    // Handles are copied out first, since the loop below erases from m_scenes and its event may
    // run code that changes the list. The engine's active id is left on a removed scene, so both
    // callers set the new one afterwards.
    std::vector<int> old;
    for (const auto& s : m_scenes)
        if (s.handle != GameObject::PERSISTENT_SCENE) old.push_back(s.handle);
    for (int h : old) {
        DestroyScene(h);
        m_scenes.erase(std::remove_if(m_scenes.begin(), m_scenes.end(), [&](const SceneInfo& s) { return s.handle == h; }),
                       m_scenes.end());
        SceneManager::SceneUnloaded().Send(Scene(h));
    }
}

bool SceneSystem::StepBuild(Pending& p) {
    // The frame that finished making a document leaves its building to the next: a slice of
    // building can run past what is left of the budget.
    if (p.madeSeconds > 0.0 && m_buildBudget >= 0.0) {
        p.madeSeconds = 0.0;
        return false;
    }
    p.madeSeconds = 0.0;
    // The first call sets the build up; later ones continue it with the same handle, options and
    // result.
    if (!p.build) {
        p.build = std::make_shared<SlicedBuild>();
        p.build->handle = m_nextHandle++;
        p.parsed->report.Clear();
        content::BuildOptions& o = p.build->options;
        o.file = p.parsed->file;
        o.report = &p.parsed->report;
        o.sceneId = p.build->handle;
        // Keeps the roots inactive until Activate switches on those whose flag is set.
        o.holdRoots = true;
        p.build->build = std::make_unique<content::HierarchyBuild>(*p.parsed->doc, o, p.build->result);
    }
    content::HierarchyBuild& b = *p.build->build;
    // Called again while activation waits, a finished build does no more work and adds no time.
    if (!b.Done()) {
        const auto t0 = std::chrono::steady_clock::now();
        b.Step(m_buildBudget);
        m_lastBuildSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (b.Done())
            for (GameObject* root : p.build->result.roots) p.build->roots.emplace_back(root);
    }
    // A made scene's progress is half making, half building.
    p.op->SetProgress(p.made ? 0.45f + 0.45f * b.Progress() : 0.9f * b.Progress());
    return b.Done();
}

// Runs one slice of the maker and returns true once it has finished, even if Take then gives no
// document. In that case p.parsed holds only the report, and AfterUpdate passes it to Build to be
// logged.
bool SceneSystem::StepMaker(Pending& p) {
    const auto t0 = std::chrono::steady_clock::now();
    const bool done = p.maker->Step(m_buildBudget);
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    m_lastBuildSeconds += spent;
    if (!done) {
        // Making fills the first half of the way to 0.9: a maker at 0.5 shows 0.225. The clamp
        // keeps a value outside 0 to 1 from passing that half.
        p.op->SetProgress(0.45f * std::clamp(p.maker->Progress(), 0.0f, 1.0f));
        return false;
    }
    auto parsed = std::make_shared<Parsed>();
    parsed->file = MadeFile(p.name);
    content::Json doc;
    const auto t1 = std::chrono::steady_clock::now();
    if (p.maker->Take(doc, parsed->report)) parsed->doc = std::move(doc);
    const double taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
    m_lastBuildSeconds += taken;
    p.maker.reset();
    p.parsed = std::move(parsed);
    p.made = true;
    // Only this last slice and Take are counted. StepBuild reads it to decide whether building has
    // to wait a frame.
    p.madeSeconds = spent + taken;
    p.op->SetProgress(0.45f);
    return true;
}

// Needs a finished build, so it is called only after StepBuild returned true. The new scene is not
// in m_scenes until the old ones are dropped, which keeps DropOtherScenes from destroying it.
void SceneSystem::Activate(Pending& p) {
    SlicedBuild& b = *p.build;
    // The scenes it replaces stayed on show while it was built.
    if (p.mode == LoadSceneMode::Single) DropOtherScenes();
    const int handle = b.handle;
    m_scenes.push_back({handle, p.name});
    const int previousActive = m_engine.ActiveSceneId();
    {
        // Awake and OnEnable of the whole scene, in this frame.
        ActivationHold hold;
        // Roots and flags match by index. A root destroyed while activation waited gives null and
        // is skipped, and one whose flag is off stays inactive.
        for (size_t i = 0; i < b.roots.size(); ++i)
            if (GameObject* root = b.roots[i].Get(); root && i < b.result.rootActiveFlags.size() && b.result.rootActiveFlags[i])
                root->SetActive(true);
        for (const auto& e : p.parsed->report.Errors()) Log::Error(e.ToString());
        if (p.mode == LoadSceneMode::Single) {
            m_engine.SetActiveSceneId(handle);
            if (previousActive != handle) SceneManager::ActiveSceneChanged().Send(Scene(previousActive), Scene(handle));
        }
    }
    // The build goes before the document is handed on, because it was set up on that document and
    // its options point to the report beside it.
    p.build.reset();
    // Freeing a large document costs as much as a few frames of building: not in this frame.
    if (p.parsed) m_disposals.push_back(std::move(p.parsed));
    SceneManager::SceneLoaded().Send(Scene(handle), p.mode);
    // Comes after the event, so SceneLoaded listeners still find the operation unfinished.
    p.op->Finish(true);
}

// ---- SceneManager and Scene

namespace {
// Used by the calls that act, where a missing engine is worth an error; the plain queries ask
// Current() themselves and quietly return an empty answer.
SceneSystem* System(const char* what) {
    SceneSystem* s = SceneSystem::Current();
    if (!s) Log::Error(std::string("SceneManager::") + what + " needs a running engine with its scene system");
    return s;
}
}  // namespace

// The operation is not returned, so a failure shows only in the log.
void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    if (SceneSystem* s = System("LoadScene")) s->QueueLoad(name, mode, false);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (SceneSystem* s = System("LoadSceneAsync")) return s->QueueLoad(name, mode, true);
    // Callers get an operation even without an engine, already finished as failed, and need no
    // null check.
    auto op = std::make_shared<AsyncOperation>();
    op->Finish(false);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    // An unknown name gives the invalid default handle, which the other overload turns into null.
    return UnloadSceneAsync(GetSceneByName(name));
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
    SceneSystem* s = System("UnloadSceneAsync");
    if (!s || !scene.IsValid() || scene == PersistentScene()) return nullptr;
    // The count leaves out the persistent scene, so at 1 the scene asked for is the last one.
    if (SceneCount() <= 1) {
        Log::Warning("SceneManager: the last loaded scene cannot be unloaded ('" + scene.Name() + "')");
        return nullptr;
    }
    return s->QueueUnload(scene.Handle());
}

bool SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    SceneSystem* s = System("LoadSceneNow");
    return s && s->LoadNow(name, mode);
}

std::string SceneManager::SceneFile(const std::string& name) { return Resources::ContentRoot() + "/Scenes/" + name + ".json"; }

bool SceneManager::CanLoad(const std::string& name) {
    if (CodeScenes::Find(name)) return true;
    if (SceneSources::Claimed(name)) return true;
    if (!ValidSceneName(name)) return false;
    // Opens the file only to see whether it can be read; the contents are not checked, so a load
    // can still fail later.
    std::ifstream in(SceneFile(name));
    return static_cast<bool>(in);
}

Scene SceneManager::GetActiveScene() {
    SceneSystem* s = SceneSystem::Current();
    return s ? Scene(s->ActiveHandle()) : Scene();
}

bool SceneManager::SetActiveScene(Scene scene) {
    SceneSystem* s = System("SetActiveScene");
    return s && s->SetActive(scene.Handle());
}

Scene SceneManager::GetSceneByName(const std::string& name) {
    // Walks the scenes in the order they were added, so of two with the same name the one loaded
    // first is returned.
    if (SceneSystem* s = SceneSystem::Current())
        for (const auto& info : s->Scenes())
            if (info.name == name) return Scene(info.handle);
    return Scene();
}

int SceneManager::SceneCount() {
    SceneSystem* s = SceneSystem::Current();
    // The nameless scene that exists before any load counts too, so a fresh engine gives 1.
    return s ? static_cast<int>(s->Scenes().size()) - 1 : 0;
}

Scene SceneManager::GetSceneAt(int index) {
    SceneSystem* s = SceneSystem::Current();
    // With three entries, indices 0 and 1 are valid; 2 would need a fourth entry and gives an
    // invalid scene.
    if (!s || index < 0 || index + 1 >= static_cast<int>(s->Scenes().size())) return Scene();
    return Scene(s->Scenes()[static_cast<size_t>(index) + 1].handle);
}

Scene SceneManager::PersistentScene() { return Scene(GameObject::PERSISTENT_SCENE); }

bool SceneManager::MoveGameObjectToScene(GameObject* go, Scene scene) {
    // Only roots are accepted, because DestroyScene and GetRootGameObjects choose by the scene id
    // of the root. The persistent scene is a valid target.
    if (!go || go->GetTransform()->Parent() || !scene.IsValid()) return false;
    go->SetSceneId(scene.Handle());
    return true;
}

bool Scene::IsValid() const {
    SceneSystem* s = SceneSystem::Current();
    return s && s->Find(m_handle);
}

// The reference leads into m_scenes, or to a static empty string when the handle is invalid; copy
// the name to keep it across loads and unloads.
const std::string& Scene::Name() const {
    static const std::string none;
    SceneSystem* s = SceneSystem::Current();
    const SceneSystem::SceneInfo* info = s ? s->Find(m_handle) : nullptr;
    return info ? info->name : none;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    Engine* e = Engine::Current();
    if (!e || !IsValid()) return out;
    // Objects waiting to be destroyed are left out here, while DestroyScene takes them as well.
    for (GameObject* go : e->Objects())
        if (!go->GetTransform()->Parent() && !go->IsDestroyPending() && go->SceneId() == m_handle) out.push_back(go);
    // The engine's list is not relied on for order; the instance id decides it, lowest first.
    std::sort(out.begin(), out.end(), [](const GameObject* a, const GameObject* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return out;
}

}  // namespace eng
