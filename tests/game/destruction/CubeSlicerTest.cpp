/*
 * Cuts small wall cubes on a stepped engine and checks how placed CubeSlicers give way to copies
 * of a shared master. MakeWallCube puts a cube under the fixture's Building, the SliceableManager
 * singleton has one master cut per identifier, and later frames swap placed cubes for copies that
 * the Building lists. Tests keep placed cubes in eng::Ref, so a Ref turning false is the sign of a
 * replacement. The manager, the player and the throttle are shared state, hence the
 * ResetDestruction call before and after each test.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/slicing/Slicer.h"
#include "engine/runtime/Time.h"
#include "game/destruction/Building.h"
#include "game/destruction/DestructableWall.h"
#include "harness/TestEngine.h"
#include "tests/game/destruction/DestructionTestSupport.h"

namespace {

// A wall cube as content builds it: the root's CubeSlicer names the child cube to cut.
CubeSlicer* MakeWallCube(eng::Transform* parent, const std::string& id, CubeSlicer::Counts subdivisions,
                         eng::Vector3 position, eng::Vector3 size = {2, 2, 2}) {
    eng::GameObject* root = eng::GameObject::Create("WallCube_" + id, parent);
    // The root stays inactive while it is filled in, so the CubeSlicer wakes at SetActive(true)
    // with its cube, identifier and subdivisions set. On an active root it would wake inside
    // AddComponent, before any of them is assigned.
    root->SetActive(false);
    root->GetTransform()->SetPosition(position);
    auto* cs = root->AddComponent<CubeSlicer>();
    Block* cube = destructiontest::MakeBlock(position, root->GetTransform());
    cube->GetTransform()->SetLocalScale(size);
    cube->GetGameObject()->AddComponent<eng::MeshFilter>()->SetSharedMesh(eng::Primitives::SharedMesh(eng::PrimitiveType::Cube));
    cube->GetGameObject()->AddComponent<eng::MeshRenderer>();
    cs->m_object = cube->GetGameObject()->AddComponent<eng::Slicer>();
    cs->m_identifier = id;
    cs->m_maxSubdivisions = subdivisions;
    root->SetActive(true);
    return cs;
}

// Searches the whole subtree, so a piece that gluing has hung under another block is counted too.
int Blocks(eng::GameObject* go) {
    std::vector<Block*> b;
    go->GetComponentsInChildren(b, true);
    return static_cast<int>(b.size());
}

class CubeSlicerTest : public ::testing::Test {
protected:
    void SetUp() override {
        destructiontest::ResetDestruction();
        // Reach is measured from this player, which stays at the origin unless a test moves it;
        // the x values of the far cubes are therefore their distances.
        player = eng::GameObject::Create("Player");
        PlayerManager::Instance()->SetPlayerTransform(player->GetTransform());
        building = eng::GameObject::Create("Building")->AddComponent<Building>();
    }
    void TearDown() override { destructiontest::ResetDestruction(); }
    /// Steps until the condition holds; false after `frames` frames.
    template <typename F>
    bool StepUntil(F done, int frames = 300) {
        // The condition is tested before each step, so nothing is stepped if it already holds, and
        // it runs once more on return. A condition with side effects must tolerate that second
        // call in the final state.
        for (int i = 0; i < frames && !done(); ++i) engine.Step();
        return done();
    }
    zdtest::TestEngine engine{0.02f};
    eng::GameObject* player = nullptr;
    Building* building = nullptr;
};

TEST_F(CubeSlicerTest, AKindIsCutOnceAndEveryPlacedCubeBecomesACopyOneAFrame) {
    // Both cubes carry the identifier "A", so they share one master and are both swapped for
    // copies of it.
    eng::Ref<CubeSlicer> a = MakeWallCube(building->GetTransform(), "A", {1, 1, 1}, {0, 1, 0});
    eng::Ref<CubeSlicer> b = MakeWallCube(building->GetTransform(), "A", {1, 1, 1}, {4, 1, 0});
    SliceableManager* manager = SliceableManager::Instance();
    ASSERT_TRUE(StepUntil([&] { return manager->IsSlicerFinished("A"); }));
    EXPECT_EQ(manager->MasterCount(), 1);
    CubeSlicer* master = manager->MasterFor("A");
    EXPECT_TRUE(master->IsMaster());
    EXPECT_EQ(master->GetTransform()->ChildCount(), 8) << "(1, 1, 1) halves three times";
    for (eng::Transform* piece : master->GetTransform()->Children()) {
        EXPECT_EQ(piece->GetComponent<eng::Slicer>(), nullptr) << "final pieces are plain blocks";
        // The pieces keep the scale given to the uncut cube, the default size of 2, although each
        // is an eighth of it.
        EXPECT_EQ(piece->LossyScale(), eng::Vector3(2, 2, 2));
    }

    // Minus one means not gone yet; the test below zero keeps the first frame in which each Ref
    // was found empty.
    int64_t goneA = -1, goneB = -1;
    ASSERT_TRUE(StepUntil([&] {
        if (!a && goneA < 0) goneA = eng::Time::FrameCount();
        if (!b && goneB < 0) goneB = eng::Time::FrameCount();
        return goneA >= 0 && goneB >= 0;
    }));
    EXPECT_NE(goneA, goneB) << "one replacement per frame";
    EXPECT_TRUE(manager->Pending().empty());
    ASSERT_EQ(building->cubeSlicers().size(), 2u);
    for (const eng::Ref<CubeSlicer>& copy : building->cubeSlicers()) {
        EXPECT_FALSE(copy->Enabled()) << "a copy takes no part in scheduling";
        EXPECT_FALSE(copy->IsMaster());
        EXPECT_EQ(Blocks(copy->GetGameObject()), 8);
    }
    // Index 1 is the copy for the cube placed at x = 4, so the copies are listed with the one at x
    // = 0 first.
    EXPECT_NEAR(building->cubeSlicers()[1]->GetTransform()->Position().x, 4.0f, 1e-4f) << "in the placed cube's pose";
    engine.Step(3);
    int attached = building->GetNumberOfBlocks();
    // Two copies of eight pieces give 16 if nothing is glued; each clump lowers the figure.
    EXPECT_LE(attached, 16);
    EXPECT_GT(attached, 0) << "glued clumps count once";
}

TEST_F(CubeSlicerTest, UnderACoverAFramePlacesAndGluesCopiesUpToTheBlockBudget) {
    // Eight blocks a copy: a covered frame places COVERED_BLOCK_BUDGET / 8 of them, nearest first.
    constexpr int CUBES = 14;
    std::vector<eng::Ref<CubeSlicer>> cubes;
    for (int i = 0; i < CUBES; ++i)
        cubes.emplace_back(MakeWallCube(building->GetTransform(), "C", {1, 1, 1}, {3.0f * float(i + 1), 1, 0}));
    // At 900 this cube is out of reach of the player at the origin, so it stays pending through
    // the whole test and must not hold up CutAround.
    eng::Ref<CubeSlicer> far = MakeWallCube(building->GetTransform(), "C", {1, 1, 1}, {900, 1, 0});
    SliceableManager* manager = SliceableManager::Instance();
    manager->SetCovered(true);
    engine.Step();  // cubes wait for their copy once they have started
    EXPECT_FALSE(manager->CutAround(0.0f));
    ASSERT_TRUE(StepUntil([&] { return manager->IsSlicerFinished("C"); }));
    const int perFrame = SliceableManager::COVERED_BLOCK_BUDGET / 8;
    std::vector<int> placedPerFrame;
    // The condition doubles as a recorder: each call notes how many cubes are still waiting,
    // starting before the first step.
    ASSERT_TRUE(StepUntil([&] {
        int left = 0;
        for (const auto& c : cubes) left += c ? 1 : 0;
        placedPerFrame.push_back(left);
        return left == 0;
    }));
    for (size_t i = 1; i < placedPerFrame.size(); ++i)
        EXPECT_LE(placedPerFrame[i - 1] - placedPerFrame[i], perFrame) << "frame " << i;
    // The 2 covers the sample taken before the first step and the repeated one when StepUntil
    // returns. If 4 copies fitted in a frame, the samples would be 14, 10, 6, 2, 0, 0: four frames
    // plus two.
    EXPECT_LE(placedPerFrame.size(), size_t((CUBES + perFrame - 1) / perFrame + 2)) << "not one a frame";
    EXPECT_TRUE(far) << "out of reach: never cut";
    engine.Step(2);
    // Zero sets no distance limit, yet the cube at 900 is still waiting: cubes out of the player's
    // reach do not count.
    EXPECT_TRUE(manager->CutAround(0.0f)) << "every copy in reach placed and glued";
    EXPECT_LT(building->GetNumberOfBlocks(), CUBES * 8) << "the copies were glued";
    EXPECT_GT(building->GetNumberOfBlocks(), 0);

    manager->SetCovered(false);
    // With the cover off, these two are about 5 and 8 m from the player, which fixes their order.
    eng::Ref<CubeSlicer> late = MakeWallCube(building->GetTransform(), "C", {1, 1, 1}, {0, 1, 5});
    eng::Ref<CubeSlicer> late2 = MakeWallCube(building->GetTransform(), "C", {1, 1, 1}, {0, 1, 8});
    engine.Step();
    EXPECT_FALSE(late) << "the nearer one first";
    EXPECT_TRUE(late2) << "in play one copy a frame";
    // No cube stands within 2 m, so the false comes from the copy just placed: unglued copies
    // count whatever the distance.
    EXPECT_FALSE(manager->CutAround(2.0f)) << "its copy is not glued yet";
    engine.Step();
    EXPECT_TRUE(late2) << "a frame places a copy or glues one, never both";
    EXPECT_FALSE(manager->CutAround(0.0f));
    // The first copy is now glued and only the cube at 8 m waits, so the unlimited query above
    // fails while the 2 m one passes.
    EXPECT_TRUE(manager->CutAround(2.0f)) << "none waits within 2 m of the creature";
}

TEST_F(CubeSlicerTest, ZeroSubdivisionsFinishWithoutACutAndCopiesAreWholeCubes) {
    MakeWallCube(building->GetTransform(), "Whole", {0, 0, 0}, {0, 1, 0});
    SliceableManager* manager = SliceableManager::Instance();
    // An empty pending list is not enough, because it is also empty before the cube has started;
    // the master count rules that out.
    ASSERT_TRUE(StepUntil([&] { return manager->Pending().empty() && manager->MasterCount() == 1; }));
    EXPECT_TRUE(manager->IsSlicerFinished("Whole"));
    ASSERT_EQ(building->cubeSlicers().size(), 1u);
    EXPECT_EQ(Blocks(building->cubeSlicers()[0]->GetGameObject()), 1);
}

TEST_F(CubeSlicerTest, CubesFarFromThePlayerWaitUntilThePlayerComesNearer) {
    eng::Ref<CubeSlicer> far = MakeWallCube(building->GetTransform(), "Far", {1, 0, 0}, {800, 0, 0});
    engine.Step(30);
    SliceableManager* manager = SliceableManager::Instance();
    EXPECT_EQ(manager->MasterCount(), 0) << "800 away is too far";
    EXPECT_TRUE(far);
    // One metre is enough: the distance drops from 800 to 799, so the limit lies between the two
    // and 800 itself is outside.
    player->GetTransform()->SetPosition({1, 0, 0});
    ASSERT_TRUE(StepUntil([&] { return !far; }));
    EXPECT_EQ(manager->MasterCount(), 1);
}

TEST_F(CubeSlicerTest, TheThrottleHoldsTasksWhileTwentySlicesAreInFlight) {
    // No frame is stepped in this test, so the throttle figures change only through the
    // assignments and WaitCheck calls below.
    CubeSlicer* s = MakeWallCube(building->GetTransform(), "T", {0, 0, 0}, {0, 1, 0});
    struct Case {
        int active, queued, priority, counter, w;
        bool waits;
        int counterAfter;
    };
    const Case cases[] = {
        {0, 0, 1, 0, 1, false, -1},    // light load, fresh counter: through at once
        {15, 5, 1, 0, 2, true, 19},    // 20 in flight: the countdown restarts at |15 - 5| x 2 x 1, less one
        {20, 0, 0, 0, 3, false, -1},   // priority 0 never waits
        {5, 0, 1, 3, 1, true, 2},      // under the limit the countdown runs down from its last value
        {5, 0, 1, 1, 1, false, 0},
    };
    for (const Case& c : cases) {
        // The throttle is static and shared by the slicers, so each case overwrites both figures,
        // and the test ends by putting back a default one.
        SliceThrottle& throttle = CubeSlicer::Throttle();
        throttle.activeSlices = c.active;
        throttle.queuedSlices = c.queued;
        s->Priority(c.priority);
        s->SetCounter(c.counter);
        EXPECT_EQ(s->WaitCheck(c.w), c.waits) << c.active << "/" << c.queued << " priority " << c.priority;
        EXPECT_EQ(s->Counter(), c.counterAfter);
        EXPECT_EQ(throttle.queuedSlices, c.queued + (c.waits ? 0 : 1)) << "a task let through is queued";
    }
    CubeSlicer::Throttle() = SliceThrottle{};
}

TEST_F(CubeSlicerTest, AWallWaitingForItsSlicerReleasesOnceTheMasterIsFinished) {
    // A wall on an object that has never been active keeps working (it has not removed itself).
    CubeSlicer* cube = MakeWallCube(building->GetTransform(), "W", {1, 1, 0}, {0, 1, 0});
    eng::GameObject* wallGo = eng::GameObject::Create("Wall");
    // An inactive object gets no Update from the engine, which is why the loop below calls it by
    // hand.
    wallGo->SetActive(false);
    auto* wall = wallGo->AddComponent<DestructableWall>();
    eng::Ref<DestructableWall> wallRef = wall;
    wall->m_baseHealth = 10;
    wall->m_waitingForSlicerToFinish = true;
    wall->m_slicer = cube;
    // A hit of 20 against a base health of 10 kills the wall, but the waiting flag keeps its
    // blocks in place.
    wall->ApplyHit(20);
    EXPECT_FALSE(wall->IsAlive());
    SliceableManager* manager = SliceableManager::Instance();
    int framesWaited = 0;
    ASSERT_TRUE(StepUntil([&] {
        wall->Update();
        // Update has just run and nothing is stepped in between, so an unfinished master here
        // means that Update had to leave the flag alone.
        if (!manager->IsSlicerFinished("W")) {
            EXPECT_TRUE(wall->m_waitingForSlicerToFinish) << "nothing is released while the master is cut";
            ++framesWaited;
        }
        return !wall->m_waitingForSlicerToFinish;
    }));
    // Guards against a hollow pass: had the master been ready at once, the check inside the loop
    // would never have run.
    EXPECT_GT(framesWaited, 1);
    engine.Step();
    EXPECT_FALSE(wallRef) << "the wall let its blocks go and removed itself";
}

}  // namespace
