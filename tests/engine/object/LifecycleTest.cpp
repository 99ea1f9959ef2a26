/*
 * Checks when behaviours wake, start, update and die, and what object searches see, by building
 * small hierarchies on a test engine and comparing the results with exact expectations. Recorder
 * components append "tag.callback" strings through one shared pointer to the running fixture's
 * log, so the order across several objects can be compared as a single list. Some effects happen
 * inside the call that causes them, such as waking on activation, while others wait for a frame to
 * run. That is why expectations stand both before and after a Step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness/TestEngine.h"

using namespace eng;

namespace {

// Null outside a test, so the behaviours check it before writing. It points at the fixture's own
// vector and owns nothing.
std::vector<std::string>* g_log = nullptr;

// The tag is read when a callback runs, not when the component is added. A tag assigned after
// AddComponent on an active object therefore misses Awake and OnEnable, which are logged under the
// default "r".
struct Recorder : Behaviour {
    std::string tag = "r";
    void Say(const char* what) {
        if (g_log) g_log->push_back(tag + "." + what);
    }
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void Update() override { Say("Update"); }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
};

struct Spawner : Behaviour {
    bool spawned = false;
    void Update() override {
        // Logged before the component is added, so the list shows that the new recorder's Awake
        // and OnEnable run inside this Update.
        if (g_log) g_log->push_back("spawner.Update");
        if (!spawned) {
            spawned = true;
            auto* r = GetGameObject()->AddComponent<Recorder>();
            r->tag = "late";
        }
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    // Test bodies hold their engine as a local, so it is gone before this runs; callbacks fired
    // while it goes down still find a live log.
    void TearDown() override { g_log = nullptr; }
    std::vector<std::string> log;
};

TEST_F(LifecycleTest, CallbacksComeInOrder) {
    zdtest::TestEngine e;
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    e.Step();
    // Destroy only marks the object: the next Step still gives it a full Update and LateUpdate
    // before OnDisable and OnDestroy.
    Object::Destroy(go);
    e.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate",
                                             "r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

// In the frame that adds it the recorder gets neither Start, Update nor LateUpdate. In the next,
// its Start precedes even the Update of the older spawner, so starts are handled before the
// updates begin.
TEST_F(LifecycleTest, StartRunsOnceAndAComponentAddedDuringUpdateStartsNextFrame) {
    zdtest::TestEngine e;
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Spawner>();
    e.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"spawner.Update", "r.Awake", "r.OnEnable"}));  // named after Awake
    log.clear();
    e.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"late.Start", "spawner.Update", "late.Update", "late.LateUpdate",
                                             "spawner.Update", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivation) {
    zdtest::TestEngine e;
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    e.Step();
    EXPECT_TRUE(log.empty());
    // Waking was held back while the object was inactive; activation runs Awake and OnEnable
    // before SetActive returns, with no Step between.
    go->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    // Toggling before the first Start repeats OnDisable and OnEnable but not Awake, and Start
    // still comes just once, in the following Step.
    r->SetEnabled(false);
    r->SetEnabled(true);
    e.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable", "r.Start",
                                             "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyedRefReadsNullOnlyAfterTheFrameEnds) {
    zdtest::TestEngine e;
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->GetTransform());
    auto* r = child->AddComponent<Recorder>();
    Ref<GameObject> pref(parent), cref(child);
    Ref<Recorder> rref(r);
    Object::Destroy(parent);
    // A pending destroy reaches the child at once, yet references to both stay valid until the
    // Step has finished.
    EXPECT_TRUE(pref);
    EXPECT_TRUE(cref);
    EXPECT_TRUE(parent->IsDestroyPending());
    EXPECT_TRUE(child->IsDestroyPending());
    e.Step();
    EXPECT_FALSE(pref);
    EXPECT_FALSE(cref) << "destroying a parent takes its children";
    EXPECT_FALSE(rref);
    EXPECT_EQ(e.Get().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, ActiveInHierarchyFollowsParents) {
    zdtest::TestEngine e;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a->GetTransform());
    GameObject* c = GameObject::Create("c", b->GetTransform());
    a->SetActive(false);
    // The object's own flag is untouched by an inactive ancestor; only the hierarchy state
    // changes, and detaching it restores that at once.
    EXPECT_TRUE(c->ActiveSelf());
    EXPECT_FALSE(c->ActiveInHierarchy());
    c->GetTransform()->SetParent(nullptr);
    EXPECT_TRUE(c->ActiveInHierarchy());
    // Both searches begin at the object itself, and passing true lets the inactive one count.
    EXPECT_EQ(c->GetComponentInParent<Transform>(), c->GetTransform());
    EXPECT_EQ(a->GetComponentInChildren<Transform>(true), a->GetTransform());
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    zdtest::TestEngine e(0.25f);
    Ref<GameObject> go(GameObject::Create("a"));
    Object::Destroy(go.Get(), 1.0f);
    // Three steps of 0.25 make 0.75, short of the 1.0 delay; the fourth reaches it exactly, as
    // these values have no rounding in binary.
    e.Step(3);
    EXPECT_TRUE(go);
    e.Step();
    EXPECT_FALSE(go);
}

TEST_F(LifecycleTest, FindsObjectsByTypeAndName) {
    zdtest::TestEngine e;
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>();
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Recorder>();
    b->SetActive(false);
    std::vector<Recorder*> found;
    GameObject::FindObjectsOfType(found);
    EXPECT_EQ(found.size(), 1u);
    found.clear();
    GameObject::FindObjectsOfType(found, true);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(GameObject::Find("a"), a);
    EXPECT_EQ(GameObject::Find("b"), nullptr);
}

// Tags are indexed: a tag search sees active live objects of that tag only, follows retagging and
// destruction (swap-removal keeps the others findable), and is not counted as a search of every
// object, which the by-type and by-name searches are.
TEST_F(LifecycleTest, TagSearchesWalkTheTagOnlyAndWideSearchesAreCounted) {
    zdtest::TestEngine e;
    std::vector<GameObject*> walls;
    for (int i = 0; i < 5; ++i) {
        walls.push_back(GameObject::Create("wall" + std::to_string(i)));
        walls.back()->SetTag("Wall");
    }
    GameObject* skip = GameObject::Create("skip");
    skip->SetTag("Skip");
    // The count is compared with this starting value, so searches made earlier do not matter.
    const uint64_t before = GameObject::WideSearchCount();
    EXPECT_EQ(GameObject::FindWithTag("Skip"), skip);
    EXPECT_EQ(GameObject::FindWithTag("Nothing"), nullptr);
    std::vector<GameObject*> found;
    GameObject::FindGameObjectsWithTag("Wall", found);
    EXPECT_EQ(found.size(), 5u);
    EXPECT_EQ(GameObject::WideSearchCount(), before);

    skip->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Skip"), nullptr);
    walls[1]->SetTag("Skip");
    EXPECT_EQ(GameObject::FindWithTag("Skip"), walls[1]);
    // Of five walls, 0 is destroyed at once, 1 now has another tag and 2 is pending, which leaves
    // 3 and 4. Both lists are sorted because swap-removal does not keep the order of creation.
    Object::DestroyImmediate(walls[0]);
    Object::Destroy(walls[2]);  // pending: no longer found
    found.clear();
    GameObject::FindGameObjectsWithTag("Wall", found);
    std::sort(found.begin(), found.end());
    std::vector<GameObject*> expected{walls[3], walls[4]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    e.Step();
    found.clear();
    GameObject::FindGameObjectsWithTag("Wall", found);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(GameObject::WideSearchCount(), before);

    std::vector<Recorder*> recorders;
    GameObject::FindObjectsOfType(recorders);
    // Counts as a wide search even though its result is unused, giving two together with the
    // search by type.
    GameObject::Find("skip");
    EXPECT_EQ(GameObject::WideSearchCount(), before + 2);
}

// A component that deactivates its own object in Awake or OnEnable leaves the object and its
// children inactive: nothing below wakes.
struct SelfDeactivator : Behaviour {
    // Must be set before the object first becomes active, since Awake reads it; the test adds this
    // component to an inactive parent for that reason.
    bool inAwake = true;
    void Awake() override {
        if (inAwake) GetGameObject()->SetActive(false);
    }
    void OnEnable() override {
        if (!inAwake) GetGameObject()->SetActive(false);
    }
};

TEST_F(LifecycleTest, AnObjectDeactivatedInItsOwnAwakeOrOnEnableKeepsItsChildrenInactive) {
    for (bool inAwake : {true, false}) {
        // Both rounds share the fixture's log but have their own engine, so entries from the first
        // round must go.
        log.clear();
        zdtest::TestEngine e;
        GameObject* parent = GameObject::Create("parent");
        parent->SetActive(false);
        GameObject* child = GameObject::Create("child", parent->GetTransform());
        GameObject* grandchild = GameObject::Create("grandchild", child->GetTransform());
        child->AddComponent<Recorder>()->tag = "child";
        grandchild->AddComponent<Recorder>()->tag = "grandchild";
        parent->AddComponent<SelfDeactivator>()->inAwake = inAwake;
        parent->SetActive(true);
        EXPECT_FALSE(parent->ActiveInHierarchy()) << inAwake;
        EXPECT_FALSE(child->ActiveInHierarchy()) << inAwake;
        EXPECT_FALSE(grandchild->ActiveInHierarchy()) << inAwake;
        EXPECT_TRUE(log.empty()) << inAwake << ": " << (log.empty() ? "" : log[0]);
        e.Step();
        EXPECT_TRUE(log.empty()) << inAwake;
        parent->SetActive(true);  // the deactivator has done its work; now everything wakes
        // OnEnable runs on each activation and switches the parent off again, so only the Awake
        // variant, whose Awake is already spent, can wake the children.
        if (!inAwake) continue;
        EXPECT_TRUE(grandchild->ActiveInHierarchy());
        EXPECT_EQ(log, (std::vector<std::string>{"child.Awake", "child.OnEnable", "grandchild.Awake",
                                                 "grandchild.OnEnable"}));
    }
}

// Delayed destroys come due by their time, whatever the order of the calls; a behaviour destroyed
// during Update misses the rest of the phase, and the survivors keep updating once per frame.
struct Killer : Behaviour {
    // Reads null once the victim is destroyed, so later Updates only log.
    Ref<GameObject> victim;
    void Update() override {
        if (g_log) g_log->push_back("killer.Update");
        if (GameObject* v = victim.Get()) Object::DestroyImmediate(v);
    }
};

TEST_F(LifecycleTest, DelayedDestroysComeDueByTimeAndSurvivorsKeepUpdating) {
    zdtest::TestEngine e(0.25f);
    std::vector<Recorder*> rs;
    for (const char* name : {"later", "sooner", "never"}) {
        auto* r = GameObject::Create(name)->AddComponent<Recorder>();
        r->tag = name;
        rs.push_back(r);
    }
    // Both delays fall within one 0.25 step, and the longer is requested first. The expected
    // order, 0.05 before 0.2, thus shows sorting by due time. The 100 second delay outlasts the
    // test's four steps, keeping "never" as a survivor.
    Object::Destroy(rs[0]->GetGameObject(), 0.2f);
    Object::Destroy(rs[1]->GetGameObject(), 0.05f);
    Object::Destroy(rs[2]->GetGameObject(), 100.0f);
    e.Step();
    std::vector<std::string> destroyed;
    for (const std::string& line : log)
        if (line.find("OnDestroy") != std::string::npos) destroyed.push_back(line);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"sooner.OnDestroy", "later.OnDestroy"}));

    auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
    auto* victim = GameObject::Create("victim")->AddComponent<Recorder>();
    victim->tag = "victim";
    killer->victim = victim->GetGameObject();
    e.Step();  // Start runs for both; the killer's Update comes first and takes the victim
    // Drops the frame in which the victim died, so the two frames that follow show just the
    // survivors, each updating once per frame in order of creation.
    log.clear();
    e.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"never.Update", "killer.Update", "never.LateUpdate", "never.Update",
                                             "killer.Update", "never.LateUpdate"}));
}

}  // namespace
