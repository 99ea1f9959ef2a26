#include <gtest/gtest.h>

#include <map>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/object/Ref.h"
#include "game/util/TagsAndLayers.h"
#include "game/core/GameplayEvents.h"
#include "game/destruction/DestructableWall.h"
#include "game/destruction/Rubble.h"
#include "harness/TestEngine.h"
#include "tests/game/destruction/DestructionTestSupport.h"

namespace {

using destructiontest::MakeBlock;

// The engine is a member, so it exists before SetUp runs and outlives TearDown; both resets
// therefore happen while it is alive.
class BlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        destructiontest::ResetDestruction();
        GameplayEvents::ResetSendCounts();
    }
    void TearDown() override { destructiontest::ResetDestruction(); }
    // An event that was not sent since the reset has no entry in the map, so a failed lookup reads
    // as 0.
    int Sent(const char* name) {
        auto it = GameplayEvents::SendCounts().find(name);
        return it == GameplayEvents::SendCounts().end() ? 0 : it->second;
    }
    zdtest::TestEngine engine{0.02f};
};

TEST_F(BlockTest, AReleaseHappensOnceAndTurnsTheBlockIntoRubble) {
    Block* block = MakeBlock({0, 5, 0});
    engine.Step();
    block->ReleaseBlock({0, 5, 0});
    eng::Rigidbody* rb = block->Body();
    ASSERT_NE(rb, nullptr);
    EXPECT_FALSE(rb->IsKinematic());
    EXPECT_TRUE(block->Released());
    // Release moves the block out of its old hierarchy and under the manager, so the rubble no
    // longer depends on the object it was built into.
    EXPECT_EQ(block->GetTransform()->Parent(), BlockManager::Instance()->GetTransform());
    EXPECT_NE(block->GetComponent<Rubble>(), nullptr);
    EXPECT_EQ(Sent("BlockReleasedEvent"), 1);

    block->ReleaseBlock({0, 5, 0});
    EXPECT_EQ(Sent("BlockReleasedEvent"), 1) << "a block that is no longer kinematic is not released again";
    EXPECT_EQ(Block::GetStats().released, 1);
    engine.StepSeconds(0.5f);
    EXPECT_LT(block->GetTransform()->Position().y, 5.0f) << "gravity moves it";
}

TEST_F(BlockTest, AWallHoldsItsBlocksUntilItAllowsThem) {
    // A wall on an active object: its shape collider goes at the end of the frame, the wall stays
    // and holds its blocks frame after frame.
    eng::GameObject* wallGo = eng::GameObject::Create("Wall");
    wallGo->AddComponent<eng::BoxCollider>();
    auto* wall = wallGo->AddComponent<DestructableWall>();
    eng::Ref<DestructableWall> wallRef = wall;
    wall->m_baseHealth = 50;
    Block* a = MakeBlock({0, 0.5f, 0}, wallGo->GetTransform());
    Block* b = MakeBlock({1, 0.5f, 0}, wallGo->GetTransform());
    engine.Step(3);
    ASSERT_TRUE(wallRef) << "the wall stays";
    EXPECT_EQ(wallGo->GetComponent<eng::BoxCollider>(), nullptr) << "only its shape collider goes";
    EXPECT_FALSE(a->CanBeReleased());
    EXPECT_EQ(wall->BlockCount(), 2);
    a->ReleaseBlock({0, 3, 0});
    EXPECT_FALSE(a->Released()) << "held by the wall";

    wall->ApplyHit(34);
    EXPECT_TRUE(wall->IsAlive());
    EXPECT_FALSE(a->CanBeReleased());
    wall->ApplyHit(34);
    EXPECT_FALSE(wall->IsAlive());
    EXPECT_TRUE(a->CanBeReleased()) << "reaching the health lets all the blocks go";
    EXPECT_TRUE(b->CanBeReleased());
    EXPECT_EQ(wall->TotalDamage(), 68);
    wall->ApplyHit(34);
    EXPECT_EQ(wall->TotalDamage(), 68) << "a wall past its health ignores hits";
    a->ReleaseBlock({0, 3, 0});
    EXPECT_TRUE(a->Released());
    engine.Step();
    EXPECT_FALSE(wallRef) << "a wall that let its blocks go removes itself";
}

TEST_F(BlockTest, AWallTooWeakToCountIgnoresHitsAndAWallThatGoesFreesItsBlocks) {
    eng::GameObject* wallGo = eng::GameObject::Create("Wall");
    auto* wall = wallGo->AddComponent<DestructableWall>();
    wall->m_baseHealth = 0.05f;
    Block* a = MakeBlock({0, 0.5f, 0}, wallGo->GetTransform());
    wall->ApplyHit(34);
    EXPECT_EQ(wall->TotalDamage(), 0);
    EXPECT_FALSE(a->CanBeReleased());
    engine.Step();
    EXPECT_FALSE(a->CanBeReleased()) << "the wall holds on";
    eng::Object::Destroy(wall);
    engine.Step();  // the wall goes at the end of the frame
    EXPECT_TRUE(a->CanBeReleased()) << "no block is left frozen for good";
}

TEST_F(BlockTest, AGluedBlockFallsOnlyWithTheBlockItHangsOn) {
    // A block boxed in on every side glues onto one of its neighbours whatever the direction.
    Block* centre = MakeBlock({0, 0.5f, 0});
    std::vector<Block*> around;
    for (eng::Vector3 d : {eng::Vector3(1, 0, 0), eng::Vector3(-1, 0, 0), eng::Vector3(0, 1, 0), eng::Vector3(0, -1, 0),
                           eng::Vector3(0, 0, 1), eng::Vector3(0, 0, -1)})
        around.push_back(MakeBlock(eng::Vector3(0, 0.5f, 0) + d));
    engine.Step();
    centre->RandomlyAttach();
    ASSERT_TRUE(centre->IsGlued());
    // Which neighbour gets picked is not fixed, so the holder is looked up through the new parent.
    Block* holder = centre->GetTransform()->Parent()->GetComponent<Block>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(centre->Body(), nullptr);
    centre->RandomlyAttach();
    EXPECT_EQ(centre->GetTransform()->Parent(), holder->GetTransform()) << "glued once";
    // Body is already null right after gluing, but the component itself is checked one step later,
    // once its removal has taken effect.
    engine.Step();
    EXPECT_EQ(centre->GetComponent<eng::Rigidbody>(), nullptr);

    centre->ReleaseBlock({5, 5, 5});
    EXPECT_FALSE(centre->Released()) << "a glued block cannot go on its own";
    holder->ReleaseBlock({5, 5, 5});
    EXPECT_TRUE(holder->Released());
    EXPECT_TRUE(centre->GetTransform()->IsChildOf(holder->GetTransform())) << "it goes with its holder";

    eng::GameObject* ground = eng::GameObject::Create("Ground");
    ground->SetLayer(destructiontest::Layer(TagsAndLayers::LAYER_GROUND));
    // The contact is made up by hand with just the other object filled in, so the ground needs no
    // collider and no physics step.
    eng::Collision landing;
    landing.gameObject = ground;
    centre->OnCollisionEnter(landing);
    EXPECT_EQ(centre->GetGameObject()->Layer(), destructiontest::Layer(TagsAndLayers::LAYER_BLOCK))
        << "a glued block was not released itself";
    // The holder's landing also changes the layer of the block glued to it, which its own contact
    // above did not do.
    holder->OnCollisionEnter(landing);
    EXPECT_EQ(holder->GetGameObject()->Layer(), destructiontest::Layer(TagsAndLayers::LAYER_DEADBLOCK));
    EXPECT_EQ(centre->GetGameObject()->Layer(), destructiontest::Layer(TagsAndLayers::LAYER_DEADBLOCK))
        << "the clump lands as one piece of rubble";
}

TEST_F(BlockTest, ManyReleasesInOneFrameGiveOneHapticPulse) {
    std::vector<Block*> blocks;
    for (int i = 0; i < 10; ++i) blocks.push_back(MakeBlock({float(i) * 3, 0.5f, 0}));
    engine.Step();
    // Each block is hit at its own centre, which starts no cascade, so the five releases are the
    // sole source of pulses. They share one frame and give one pulse.
    for (int i = 0; i < 5; ++i) blocks[size_t(i)]->ReleaseBlock(blocks[size_t(i)]->GetTransform()->Position());
    EXPECT_EQ(Block::GetStats().haptics, 1);
    engine.Step();
    for (int i = 5; i < 10; ++i) blocks[size_t(i)]->ReleaseBlock(blocks[size_t(i)]->GetTransform()->Position());
    EXPECT_EQ(Block::GetStats().haptics, 2) << "the next frame may pulse again";
}

TEST_F(BlockTest, AHitAtTheCentreStartsNoCascadeAndAnOffCentreHitLoosensLooseNeighbours) {
    Block* hit = MakeBlock({0, 0.5f, 0});
    Block* lone = MakeBlock({3, 0.5f, 0});  // few neighbours: it falls in a cascade
    engine.Step();
    hit->ReleaseBlock({0, 0.5f, 0});
    // Half a second is longer than the 0.2 s a cascade waits, so one started by the centred hit
    // would have shown up by now.
    engine.StepSeconds(0.5f);
    EXPECT_EQ(Block::GetStats().cascadesRun, 0);
    EXPECT_FALSE(lone->Released());

    Block* second = MakeBlock({-3, 0.5f, 0});
    engine.Step();
    second->ReleaseBlock({-3, 0.5f, -2});  // 2 m away: a cascade of radius 20
    engine.StepSeconds(0.1f);
    EXPECT_FALSE(lone->Released()) << "the cascade waits 0.2 s";
    // Brings the time since the hit to 0.4 s, past the 0.2 s wait. The lone block is 6 m from the
    // second one, well inside the radius of 20.
    engine.StepSeconds(0.3f);
    EXPECT_EQ(Block::GetStats().cascadesRun, 1);
    EXPECT_TRUE(lone->Released());
    // Counts the lone block alone: the block whose release started the cascade is not included,
    // nor is the one released earlier.
    EXPECT_EQ(Block::GetStats().cascadeReleased, 1);
    EXPECT_EQ(Sent("CheckBuildingBlockCount"), 1) << "the last cascade to end asks for a recount";
}

// A block with n other blocks within 2 m: it falls in a cascade when n + 1 <= 6.
class CascadeNeighbourTest : public BlockTest, public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(CascadeNeighbourTest, OnlyBlocksWithFewNeighboursFall) {
    auto [neighbours, falls] = GetParam();
    Block* candidate = MakeBlock({0, 10.5f, 0});
    // The first six spots are 1 m from the candidate and the last about 1.41 m, so all seven lie
    // within the 2 m that counts as near. The parameter must not exceed 7.
    const eng::Vector3 spots[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {1, 1, 0}};
    for (int i = 0; i < neighbours; ++i) MakeBlock(eng::Vector3(0, 10.5f, 0) + spots[i]);
    engine.Step();
    // Calls the cascade's per-block step directly, which skips the 0.2 s wait and leaves the
    // neighbour count as the deciding factor.
    candidate->Activate(candidate->GetCollider());
    EXPECT_EQ(candidate->Released(), falls) << neighbours << " neighbours";
}

// The limit lies between 5 and 6: with the block itself counted, 5 gives 6 and falls, while 6
// gives 7 and stays.
INSTANTIATE_TEST_SUITE_P(Counts, CascadeNeighbourTest,
                         ::testing::Values(std::make_pair(0, true), std::make_pair(5, true), std::make_pair(6, false),
                                           std::make_pair(7, false)));

TEST_F(BlockTest, ReleasedBlocksThatLandMoveToDeadBrickAndWaterTakesThem) {
    eng::GameObject* ground = eng::GameObject::Create("Ground");
    ground->SetLayer(destructiontest::Layer(TagsAndLayers::LAYER_GROUND));
    ground->GetTransform()->SetPosition({0, -0.5f, 0});
    // Centred at y -0.5 with height 1, the slab has its top at 0. It spans x from -10 to 10 and
    // the water from 30 to 50, so each falling block can meet just one of them.
    ground->AddComponent<eng::BoxCollider>()->SetSize({20, 1, 20});
    eng::GameObject* water = eng::GameObject::Create("Water");
    water->SetLayer(destructiontest::Layer(TagsAndLayers::LAYER_WATER));
    water->GetTransform()->SetPosition({40, -0.5f, 0});
    water->AddComponent<eng::BoxCollider>()->SetSize({20, 1, 20});
    Block* onLand = MakeBlock({0, 2, 0});
    Block* held = MakeBlock({5, 0.5f, 0});  // touching the ground but never released
    Block* intoWater = MakeBlock({40, 2, 0});
    // The block is destroyed during the run, so its fate is read through a Ref, which turns false,
    // and not through the raw pointer.
    eng::Ref<Block> wet = intoWater;
    engine.Step();
    onLand->ReleaseBlock(onLand->GetTransform()->Position());
    intoWater->ReleaseBlock(intoWater->GetTransform()->Position());
    // A fall of 2 m takes about 0.64 s under gravity of 9.81, so 1.5 s leaves ample time for both
    // contacts.
    engine.StepSeconds(1.5f);
    EXPECT_EQ(onLand->GetGameObject()->Layer(), destructiontest::Layer(TagsAndLayers::LAYER_DEADBLOCK));
    EXPECT_EQ(held->GetGameObject()->Layer(), destructiontest::Layer(TagsAndLayers::LAYER_BLOCK));
    EXPECT_FALSE(wet) << "a block that reaches water is destroyed";
    EXPECT_EQ(Block::GetStats().destroyedByWater, 1);
}

// Rubble lands on the ground or on rubble that has: a piece on a heap is as much on the ground to
// the creature as the piece under it, though it touched that piece before it landed and raises no new
// contact. A loose piece beside it (in a wall) has not come down.
TEST_F(BlockTest, RubbleOnLandedRubbleLandsWithItButNotWhatStandsBesideIt) {
    eng::Physics::SetGravity({0, 0, 0});  // the pieces stay as placed
    Block* bottom = MakeBlock({0, 0.5f, 0});
    Block* onTop = MakeBlock({0, 1.5f, 0});
    Block* beside = MakeBlock({1, 0.5f, 0});
    engine.Step();
    // All three are released, so being loose cannot explain a difference in the result; their
    // positions do.
    for (Block* b : {bottom, onTop, beside}) b->ReleaseBlock(b->GetTransform()->Position());
    engine.Step();
    eng::GameObject* ground = eng::GameObject::Create("Ground");
    ground->SetLayer(destructiontest::Layer(TagsAndLayers::LAYER_GROUND));
    eng::Collision landing;
    landing.gameObject = ground;
    // Just the bottom piece gets a contact. The one 1 m above it must be reached from here, and
    // the one 1 m to the side must be left out.
    bottom->OnCollisionEnter(landing);
    EXPECT_TRUE(bottom->Landed());
    EXPECT_TRUE(onTop->Landed()) << "it lies on rubble that is down";
    EXPECT_FALSE(beside->Landed()) << "beside it is not on it";
    // Gravity is a global physics setting, so it is put back for the tests that follow.
    eng::Physics::SetGravity({0, -9.81f, 0});
}

// The block manager outlives the towns; the rubble under it does not: when the next town has loaded,
// the last one's rubble is gone (it would lie about the new town at the old one's places).
TEST_F(BlockTest, ANewTownTakesTheLastOnesRubbleAway) {
    Block* loose = MakeBlock({0, 5, 0});
    Block* held = MakeBlock({4, 5, 0});
    engine.Step();
    // The point is off the block's centre, which can start a cascade, but the two steps that
    // follow add up to 0.04 s. That is short of the 0.2 s wait, so the held block is not loosened.
    loose->ReleaseBlock({0, 4, 0});
    engine.Step();
    const eng::Ref<eng::GameObject> rubble(loose->GetGameObject()), wall(held->GetGameObject());
    GameplayEvents::SendLevelGeneratedEvent();
    // The check comes one step after the event, which gives the removal time to finish.
    engine.Step();
    EXPECT_FALSE(rubble) << "released: gone with its town";
    EXPECT_TRUE(wall) << "still in its wall: the stage's own to remove";
}

}  // namespace

namespace {

// Two walls meeting at a corner, each its own cube: the end of one wall is held by its own wall only,
// so a cascade brings it down as it does the rim of a hole (no stub of two wall ends is left
// standing), while a block inside the wall still holds.
TEST_F(BlockTest, ACornerIsHeldByItsOwnWallOnly) {
    eng::GameObject* wallA = eng::GameObject::Create("WallA");
    eng::GameObject* wallB = eng::GameObject::Create("WallB");
    std::map<std::pair<int, int>, Block*> a;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) a[{x, y}] = MakeBlock({x * 1.5f, 10.0f + y * 1.5f, 0}, wallA->GetTransform());
    for (int z = 1; z < 3; ++z)
        for (int y = 0; y < 3; ++y) MakeBlock({0, 10.0f + y * 1.5f, z * 1.5f}, wallB->GetTransform());
    engine.Step();
    Block* end = a[{0, 1}];
    Block* inner = a[{1, 1}];
    inner->Activate(inner->GetCollider());
    EXPECT_FALSE(inner->Released()) << "inside its wall: 8 of its own around it";
    end->Activate(end->GetCollider());
    EXPECT_TRUE(end->Released()) << "the corner wall's 3 blocks beside it do not hold it";
}

}  // namespace
