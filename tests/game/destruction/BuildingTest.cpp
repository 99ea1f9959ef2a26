/*
 * Checks how a building counts the pieces left in its wall cubes and when it declares itself
 * destroyed. Each test builds a small building, detaches or adds pieces, asks for a recount
 * through an event or a direct call, and steps the engine so that the count can run. The starting
 * count is the base for both health and the destruction limit.
 */
#include <gtest/gtest.h>

#include "game/core/GameplayEvents.h"
#include "game/destruction/Building.h"
#include "game/destruction/CubeSlicer.h"
#include "harness/TestEngine.h"
#include "tests/game/destruction/DestructionTestSupport.h"

namespace {

class BuildingTest : public ::testing::Test {
protected:
    void SetUp() override { destructiontest::ResetDestruction(); }
    void TearDown() override { destructiontest::ResetDestruction(); }
    /// A building whose one finished wall cube holds `blocks` plain children.
    Building* MakeBuilding(int blocks, float tolerance = 0.05f) {
        eng::GameObject* root = eng::GameObject::Create("Building");
        // The root stays inactive until the tolerance, the cube and its pieces are in place, so
        // that activating it brings up a complete building.
        root->SetActive(false);
        Building* b = root->AddComponent<Building>();
        b->m_destroyTolerance = tolerance;
        eng::GameObject* cube = eng::GameObject::Create("Cube", root->GetTransform());
        cube->AddComponent<CubeSlicer>();  // no sliceable: a finished copy, registered with its building
        for (int i = 0; i < blocks; ++i) eng::GameObject::Create("Piece", cube->GetTransform());
        root->SetActive(true);
        cubeRef = cube;
        return b;
    }
    // Detaches pieces without destroying them. Index 0 is used each time because the remaining
    // children move up, and n must not exceed the number of children left.
    void Remove(int n) {
        for (int i = 0; i < n; ++i) cubeRef->GetTransform()->GetChild(0)->SetParent(nullptr);
    }
    zdtest::TestEngine engine{0.02f};
    eng::Ref<eng::GameObject> cubeRef;
};

TEST_F(BuildingTest, TwentyBlocksAtFivePercentGoAtOneBlockLeftNotAtZero) {
    Building* b = MakeBuilding(20);
    engine.Step();
    EXPECT_EQ(b->StartingBlocks(), 20);
    ASSERT_EQ(b->cubeSlicers().size(), 1u);
    // The limit is 5 percent of 20, so 1 block. Removing 18 leaves 2, which is above it; removing
    // one more reaches it and the building goes.
    Remove(18);
    GameplayEvents::SendCheckBuildingBlockCountEvent();
    engine.Step(2);
    EXPECT_EQ(b->MinBlocks(), 1);
    EXPECT_FALSE(b->HasBeenDestroyed()) << "2 blocks left";
    EXPECT_TRUE(b->TakenDamage());
    Remove(1);
    GameplayEvents::SendCheckBuildingBlockCountEvent();
    engine.Step(2);
    EXPECT_TRUE(b->HasBeenDestroyed());
    EXPECT_FALSE(cubeRef) << "the remaining wall cubes are removed";
    EXPECT_TRUE(b->GetGameObject()->ActiveSelf()) << "the building's own object stays";
    int counts = b->CountsMade();
    GameplayEvents::SendCheckBuildingBlockCountEvent();
    engine.Step(2);
    EXPECT_EQ(b->CountsMade(), counts) << "a destroyed building no longer listens";
}

TEST_F(BuildingTest, SeveralRequestsInAFrameGiveOneCountAndHigherCountsRaiseTheStart) {
    Building* b = MakeBuilding(10);
    engine.Step();
    // Three routes ask for a count in the same frame: the direct call, the event and the TNT
    // handler, which is given null here. They merge into one count.
    b->CheckBuildingBlockCount();
    GameplayEvents::SendCheckBuildingBlockCountEvent();
    b->GameplayEvents_TntExploded(nullptr);
    engine.Step(2);
    EXPECT_EQ(b->CountsMade(), 1);
    // Five more pieces on top of 10 make 15, which is above the old start, so the start rises with
    // it and health stays at 1.
    for (int i = 0; i < 5; ++i) eng::GameObject::Create("Late", cubeRef->GetTransform());
    b->CheckBuildingBlockCount();
    engine.Step(2);
    EXPECT_EQ(b->CountsMade(), 2);
    EXPECT_EQ(b->StartingBlocks(), 15) << "a cube finished later counts in full";
    EXPECT_FLOAT_EQ(b->CalcHealth(), 15.0f / 15.0f);
}

TEST_F(BuildingTest, ABuildingWithoutCubesIsNeverDestroyedAndItsHealthStartsFull) {
    eng::GameObject* root = eng::GameObject::Create("Empty");
    Building* b = root->AddComponent<Building>();
    engine.Step();
    // With a starting count of 0 health is reported as full, where a plain ratio would divide by
    // zero.
    EXPECT_FLOAT_EQ(b->CalcHealth(), 1.0f) << "starting count 0";
    b->CheckBuildingBlockCount();
    engine.Step(2);
    EXPECT_FALSE(b->HasBeenDestroyed());
    // The request was made, but without cubes it does not register as a count, so an empty
    // building cannot fall below its limit.
    EXPECT_EQ(b->CountsMade(), 0);
}

TEST_F(BuildingTest, DestroyAllBuildingsRestartsTheCountAndTheDestroyedFlagShowsTheObject) {
    Building* b = MakeBuilding(8);
    engine.Step();
    Remove(4);
    // A normal recount would keep the start at 8, since that value rises with higher counts but
    // does not drop. After this call the 4 remaining pieces become the new start.
    b->OnDestroyAllBuildings();
    engine.Step(2);
    EXPECT_EQ(b->StartingBlocks(), 4) << "the next count is the new start";
    EXPECT_FALSE(b->HasBeenDestroyed());
    // Setting the flag directly also hides the building's object, unlike destruction through a
    // count, which leaves it active.
    b->SetHasBeenDestroyed(true);
    EXPECT_FALSE(b->GetGameObject()->ActiveSelf());
    b->SetHasBeenDestroyed(false);
    EXPECT_TRUE(b->GetGameObject()->ActiveSelf());
}

}  // namespace
