/*
 * Steps an engine frame by frame and checks in which frame each effect of loading or unloading a
 * scene becomes visible. Objects of a requested scene appear at the end of a frame, and their
 * Start follows in the next. Background loads read their file on another thread, so those tests
 * step in a bounded loop with short sleeps until the progress moves. Handlers on the scene events
 * refer to locals of the test, so they are taken off again before the test ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ContentTestTypes.h"
#include "engine/content/SceneManager.h"
#include "engine/content/SceneSystem.h"
#include "engine/runtime/CodeScenes.h"
#include "engine/object/FrameTask.h"
#include "harness/TestEngine.h"

using namespace eng;
using zdtest::Probe;

namespace {

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Three objects but two roots, as Prop hangs under LevelRoot; the additive test expects a
        // root count of 2.
        folder.Write("Scenes/Level.json", R"({"objects": [
          {"id": 1, "name": "LevelRoot", "components": [{"type": "Probe", "fields": {"m_count": 2}}]},
          {"id": 2, "name": "Prop", "parent": 1},
          {"id": 3, "name": "Second"}
        ]})");
        folder.Write("Scenes/Other.json", R"({"objects": [{"id": 1, "name": "OtherRoot"}]})");
    }
    zdtest::ContentFolder folder;
    // Declared after the folder, so it is built once the content root is in place and destroyed
    // while the files are still there.
    zdtest::TestEngine engine;
};

// Loads from Update, as game code does, and records what a frame later sees.
class Loader : public Behaviour {
public:
    std::string scene;
    LoadSceneMode mode = LoadSceneMode::Additive;
    bool loadOnUpdate = false;
    bool sawRootNextFrame = false;
    void Update() override {
        if (!loadOnUpdate) return;
        // Cleared first, so the scene is asked for once and not in each later frame.
        loadOnUpdate = false;
        SceneManager::LoadScene(scene, mode);
        // The lambda captures nothing and takes the component as a parameter. A coroutine copies
        // its parameters into its own frame, whereas captures live in the lambda object, a
        // temporary that is gone by the time the task resumes.
        StartTask([](Loader* self) -> FrameTask {
            co_await NextFrame();
            self->sawRootNextFrame = GameObject::Find("LevelRoot") != nullptr;
        }(this));
    }
};

}  // namespace

TEST_F(SceneManagerTest, AdditiveLoadCreatesObjectsAtTheEndOfTheFrameOfTheCall) {
    GameObject* host = GameObject::Create("Host");
    Loader* loader = host->AddComponent<Loader>();
    loader->scene = "Level";
    engine.Step();  // Start
    int loadedEvents = 0;
    auto onLoaded = [&](Scene s, LoadSceneMode m) {
        ++loadedEvents;
        EXPECT_EQ(s.Name(), "Level");
        EXPECT_EQ(m, LoadSceneMode::Additive);
        // Sent after the scene's objects woke.
        GameObject* root = GameObject::Find("LevelRoot");
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->GetComponent<Probe>()->awoke);
    };
    // Kept in a variable so that the removal below is given the same delegate that was added.
    Delegate<Scene, LoadSceneMode> handler(onLoaded);
    SceneManager::SceneLoaded() += handler;
    loader->loadOnUpdate = true;
    Scene before = SceneManager::GetActiveScene();
    engine.Step();  // the frame of the call
    SceneManager::SceneLoaded() -= handler;
    GameObject* root = GameObject::Find("LevelRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(loadedEvents, 1);
    Probe* probe = root->GetComponent<Probe>();
    // The 2 is m_count from Level.json, so fields are filled in before Awake runs.
    EXPECT_EQ(probe->countAtAwake, 2);
    EXPECT_FALSE(probe->HasStarted());  // Start comes with the next frame's updates
    Scene level = SceneManager::GetSceneByName("Level");
    EXPECT_TRUE(level.IsValid());
    EXPECT_EQ(root->SceneId(), level.Handle());
    EXPECT_EQ(level.RootCount(), 2u);
    EXPECT_EQ(SceneManager::GetActiveScene(), before);  // additive keeps the active scene
    EXPECT_EQ(GameObject::Find("Host"), host);
    // The task resumes only in the next frame, so the flag is still false although the root
    // already exists.
    EXPECT_FALSE(loader->sawRootNextFrame);
    engine.Step();
    EXPECT_TRUE(loader->sawRootNextFrame);
    EXPECT_TRUE(probe->HasStarted());
}

TEST_F(SceneManagerTest, HeldActivationWaitsAtNineTenthsThenActivates) {
    auto op = SceneManager::LoadSceneAsync("Level", LoadSceneMode::Additive);
    // Set before the first step, so the load has no frame in which it could activate by itself.
    op->SetAllowSceneActivation(false);
    int completed = 0;
    op->Completed() += Delegate<>([&] { ++completed; });
    // The file is read on another thread: give it real time.
    for (int i = 0; i < 2000 && op->Progress() < 0.9f; ++i) {
        engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    // Five more frames show that 0.9 is where the load stops, not a value it happened to pass.
    engine.Step(5);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(GameObject::Find("LevelRoot"), nullptr);
    op->SetAllowSceneActivation(true);
    engine.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Succeeded());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_NE(GameObject::Find("LevelRoot"), nullptr);
}

TEST_F(SceneManagerTest, UnloadDestroysTheScenesObjectsAndSparesSurvivors) {
    // This form loads at once: the objects are looked up on the next lines without a step in
    // between.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Level", LoadSceneMode::Additive));
    GameObject* root = GameObject::Find("LevelRoot");
    GameObject* survivor = GameObject::Find("Second");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(survivor, nullptr);
    // Moves the object into the persistent scene, so it no longer belongs to Level when that is
    // unloaded.
    Object::DontDestroyOnLoad(survivor);
    EXPECT_EQ(survivor->SceneId(), SceneManager::PersistentScene().Handle());
    // A Ref turns false when its object is destroyed, so both can still be tested after the
    // unload, where a raw pointer would dangle. Prop is a child and must go with its parent.
    Ref<GameObject> rootRef = root, propRef = GameObject::Find("Prop");
    int unloaded = 0;
    Delegate<Scene> onUnloaded([&](Scene) { ++unloaded; });
    SceneManager::SceneUnloaded() += onUnloaded;
    auto op = SceneManager::UnloadSceneAsync("Level");
    ASSERT_NE(op, nullptr);
    engine.Step();
    SceneManager::SceneUnloaded() -= onUnloaded;
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(propRef);
    EXPECT_EQ(GameObject::Find("Second"), survivor);
    EXPECT_EQ(unloaded, 1);
    EXPECT_FALSE(SceneManager::GetSceneByName("Level").IsValid());
    // A single load replaces every scene but the persistent one.
    GameObject* loose = GameObject::Create("Loose");
    Ref<GameObject> looseRef = loose;
    // No mode is given, and the default is a single load, so Loose goes although no file created
    // it.
    SceneManager::LoadScene("Other");
    engine.Step();
    EXPECT_FALSE(looseRef);
    EXPECT_EQ(GameObject::Find("Second"), survivor);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Other");
    // Second still lives in the persistent scene, so a count of 1 means that scene is not counted.
    EXPECT_EQ(SceneManager::SceneCount(), 1);
}

TEST_F(SceneManagerTest, NamesFromFilesAndCodeCanBeLoaded) {
    // The function runs when the scene is loaded, not here, and what it creates belongs to the new
    // scene.
    CodeScenes::Register("CodeBuilt", [] { GameObject::Create("FromCode")->AddComponent<Probe>(); });
    EXPECT_TRUE(SceneManager::CanLoad("Level"));
    EXPECT_TRUE(SceneManager::CanLoad("CodeBuilt"));
    EXPECT_FALSE(SceneManager::CanLoad("Missing"));
    // The path would lead back to an existing file, but a name that steps out of the folder is
    // refused all the same.
    EXPECT_FALSE(SceneManager::CanLoad("../Scenes/Level"));
    SceneManager::LoadScene("CodeBuilt", LoadSceneMode::Additive);
    engine.Step();
    GameObject* built = GameObject::Find("FromCode");
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->SceneId(), SceneManager::GetSceneByName("CodeBuilt").Handle());
    EXPECT_TRUE(built->GetComponent<Probe>()->awoke);

    LogCapture log;
    // An unknown name fails at once: the operation is already done before any step.
    auto failed = SceneManager::LoadSceneAsync("Missing");
    EXPECT_TRUE(failed->IsDone());
    EXPECT_FALSE(failed->Succeeded());
    EXPECT_TRUE(log.Contains("no scene named 'Missing'"));
    // A scene file that is not JSON leaves the loaded scenes as they were.
    folder.Write("Scenes/Broken.json", "{");
    Scene active = SceneManager::GetActiveScene();
    // A single load would normally replace everything, so the file has to be found unreadable
    // before the old scenes are unloaded.
    SceneManager::LoadScene("Broken");
    engine.Step();
    EXPECT_EQ(SceneManager::GetActiveScene(), active);
    EXPECT_NE(GameObject::Find("FromCode"), nullptr);
    EXPECT_TRUE(log.Contains("Broken.json: line 1, column 2: not valid JSON"));
}

namespace {

// A scene of `blocks` probes under one root, each pointing at the one before it, with an inactive
// block and an inactive second root.
std::string BlockScene(int blocks) {
    // The two roots have strings as ids and the blocks have numbers, so parent and peer references
    // cover both kinds.
    std::string s = R"({"objects": [{"id": "town", "name": "Town"}, {"id": "sleeper", "name": "Sleeper", "active": false})";
    for (int i = 0; i < blocks; ++i) {
        const std::string id = std::to_string(i);
        s += R"(, {"id": )" + id + R"(, "name": "Block)" + id + R"(", "parent": "town")";
        // The checks at the end of the loading test rely on this number: the probe of block 7 must
        // not wake.
        if (i == 7) s += R"(, "active": false)";
        s += R"(, "components": [{"type": "Probe", "fields": {"m_count": )" + id;
        // Block 0 has no peer; block 5, for example, points at block 4.
        if (i > 0) s += R"(, "m_peer": )" + std::to_string(i - 1);
        s += "}}]}";
    }
    return s + "]}";
}

std::vector<Probe*> AllProbes() {
    std::vector<Probe*> found;
    // With true, inactive objects are included, which takes in block 7 as well as the probes of a
    // scene still being built, which GameObject::Find does not give.
    GameObject::FindObjectsOfType(found, true);
    return found;
}

}  // namespace

// A background load with a build budget spreads its building over frames; nothing of it can be
// found or wakes until the last one, when everything wakes together with its references in place.
// What the game destroys meanwhile is left out and the rest still loads.
TEST_F(SceneManagerTest, AnAsynchronousLoadBuildsOverFramesAndWakesAtItsEnd) {
    folder.Write("Scenes/Town.json", BlockScene(300));
    SceneSystem::Current()->SetBuildBudget(1e-9);  // a handful of steps of work per frame
    int loaded = 0;
    Delegate<Scene, LoadSceneMode> onLoaded([&](Scene, LoadSceneMode) { ++loaded; });
    SceneManager::SceneLoaded() += onLoaded;
    auto op = SceneManager::LoadSceneAsync("Town", LoadSceneMode::Additive);
    int buildingFrames = 0;
    float lastProgress = 0.0f;
    bool destroyedOne = false;
    for (int i = 0; i < 5000 && !op->IsDone(); ++i) {
        engine.Step();
        // This step may have finished the load, and then the checks for a half-built scene no
        // longer hold.
        if (op->IsDone()) break;
        // Progress stays at 0 while the file is being read, so only frames that build are counted
        // here.
        if (op->Progress() > 0.0f) {
            ++buildingFrames;
            EXPECT_GE(op->Progress(), lastProgress);
            EXPECT_LT(op->Progress(), 0.9f + 1e-6f);
            lastProgress = op->Progress();
            EXPECT_EQ(GameObject::Find("Town"), nullptr);
            EXPECT_FALSE(SceneManager::GetSceneByName("Town").IsValid());
            for (Probe* p : AllProbes()) ASSERT_FALSE(p->awoke) << p->GetGameObject()->Name();
            // With blocks built in file order, more than 20 probes means Block10 is already there,
            // while most of the 300 are still to come.
            if (!destroyedOne && AllProbes().size() > 20) {
                for (Probe* p : AllProbes())
                    if (p->GetGameObject()->Name() == "Block10") Object::Destroy(p->GetGameObject());
                destroyedOne = true;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the read runs on another thread
        }
    }
    SceneManager::SceneLoaded() -= onLoaded;
    ASSERT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Succeeded());
    // If the whole scene were built in one go, this count would stay near zero.
    EXPECT_GT(buildingFrames, 10);
    EXPECT_EQ(loaded, 1);
    ASSERT_TRUE(destroyedOne);
    GameObject* town = GameObject::Find("Town");
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->SceneId(), SceneManager::GetSceneByName("Town").Handle());
    GameObject* sleeper = nullptr;
    // Sleeper is inactive, so it is looked up in the list of all objects instead of with Find.
    for (GameObject* go : GameObject::All())
        if (go->Name() == "Sleeper") sleeper = go;
    ASSERT_NE(sleeper, nullptr);
    EXPECT_FALSE(sleeper->ActiveSelf());
    std::vector<Probe*> probes = AllProbes();
    // 300 blocks less the destroyed Block10.
    EXPECT_EQ(probes.size(), 299u);
    for (Probe* p : probes) {
        // m_count holds the number of the block, so the probes can be checked in whatever order
        // they are found.
        const int i = p->m_count;
        EXPECT_EQ(p->awoke, i != 7) << i;
        if (i == 0 || i == 11) {
            EXPECT_FALSE(p->m_peer) << i;  // none, or the destroyed one
        } else {
            ASSERT_TRUE(p->m_peer) << i;
            EXPECT_EQ(p->m_peer->m_count, i - 1);
            // Block 7 does not wake, and it is the peer of block 8, so neither has to have seen an
            // awake peer. For the others order matters: block 9 must find block 8 awake already.
            if (i != 7 && i != 8) EXPECT_TRUE(p->peerAwakeAtAwake) << i << ": peers wake before it";
        }
    }
}
