/*
 * Checks the smaller destruction parts one at a time: effect pools, rubble, the wall destroyer,
 * wall colliders, time control, overlap tests and random points. Most tests call a handler such as
 * OnCollisionEnter directly with a hand-filled collision, then read the outcome from the
 * component, the pool's counters or the event counts. Gravity is switched off so bodies stay where
 * they are put. Gravity, time scale and event counts are global, so the fixture or the test itself
 * has to reset them. Engine steps are 0.02 s, which the timed checks build on.
 */
#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Time.h"
#include "game/core/GameplayEvents.h"
#include "game/destruction/Building.h"
#include "game/destruction/CollisionHelper.h"
#include "game/destruction/ColliderExtension.h"
#include "engine/base/Random.h"
#include "engine/render/ParticleSystem.h"
#include "game/destruction/DestructableWall.h"
#include "game/destruction/DestructableWallCollider.h"
#include "game/destruction/KillMe.h"
#include "game/destruction/Rubble.h"
#include "game/destruction/TimeStopper.h"
#include "game/destruction/WallDestroyer.h"
#include "harness/TestEngine.h"
#include "tests/game/destruction/DestructionTestSupport.h"

namespace {

using destructiontest::MakeBlock;

class DestructionPartsTest : public ::testing::Test {
protected:
    // Event counts are cleared here because Sent reads running totals that would otherwise include
    // sends from earlier tests.
    void SetUp() override {
        destructiontest::ResetDestruction();
        GameplayEvents::ResetSendCounts();
        eng::Physics::SetGravity({0, 0, 0});  // bodies stay where the tests put them
    }
    void TearDown() override {
        // Gravity is a global physics setting, so the usual value has to be put back for tests
        // outside this fixture.
        eng::Physics::SetGravity({0, -9.81f, 0});
        destructiontest::ResetDestruction();
    }
    int Sent(const char* name) {
        // An event that was never sent has no entry, which is reported as zero.
        auto it = GameplayEvents::SendCounts().find(name);
        return it == GameplayEvents::SendCounts().end() ? 0 : it->second;
    }
    ImpactPool* MakePool(int size) {
        eng::GameObject* go = eng::GameObject::Create("Impacts");
        // Kept inactive until the size and paths are set, since the pools are filled on waking.
        // Only two templates are given, for pool 0 (small building) and pool 3 (water); a test
        // that plays another size finds an empty pool.
        go->SetActive(false);
        auto* pool = go->AddComponent<ImpactPool>();
        pool->m_poolSize = size;
        pool->m_smallBuildingParticle.SetPath("Prefabs/Destruction/Impact_Small");
        pool->m_waterSplashParticle.SetPath("Prefabs/Destruction/WaterSplash");
        go->SetActive(true);  // Init fills the pools
        return pool;
    }
    /// A dynamic ball carrying a wall destroyer, moving at `speed` along x.
    WallDestroyer* MakeDestroyer(float speed, float mass = 10) {
        eng::GameObject* go = eng::GameObject::Create("Destroyer");
        // Starts 20 m off so that it does not run into the blocks near the origin; the tests hand
        // it contacts directly.
        go->GetTransform()->SetPosition({-20, 1, 0});
        auto* rb = go->AddComponent<eng::Rigidbody>();
        rb->SetMass(mass);
        go->AddComponent<eng::SphereCollider>();
        auto* d = go->AddComponent<WallDestroyer>();
        // The components get their first frame before the speed is set, so the caller starts from
        // exactly the speed it asked for.
        engine.Step();
        rb->SetVelocity({speed, 0, 0});
        return d;
    }
    zdtest::TestEngine engine{0.02f};
};

TEST_F(DestructionPartsTest, PoolsWrapAroundAndTheFirstPlayIsAtIndexOne) {
    ImpactPool* pool = MakePool(3);
    ASSERT_EQ(pool->PoolObjects(0).size(), 3u);
    EXPECT_EQ(pool->PoolObjects(1).size(), 0u) << "a pool without a template stays empty";
    for (const auto& r : pool->PoolObjects(0)) EXPECT_FALSE(r->ActiveSelf());
    // The index moves on before an effect is played and wraps at the pool size: from 0 it goes to
    // 1, 2, then (2 + 1) % 3 = 0, then 1 again.
    int expected[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i) {
        ImpactPool::PlaySmallImpact({float(i), 0, 0});
        EXPECT_EQ(pool->CurrentIndex(0), expected[i]);
        eng::GameObject* played = pool->PoolObjects(0)[size_t(expected[i])].Get();
        EXPECT_TRUE(played->ActiveSelf());
        EXPECT_EQ(played->GetTransform()->Position(), eng::Vector3(float(i), 0, 0));
    }
    // Size 7 has no pool, so the count stays at the four plays above instead of an array being
    // read out of range.
    pool->PlayImpact({0, 0, 0}, static_cast<Building::BuildingSizes>(7));
    EXPECT_EQ(pool->Played(), 4) << "an unknown size plays nothing";
}

TEST_F(DestructionPartsTest, APoolOfOneReusesItsOnlyEffect) {
    ImpactPool* pool = MakePool(1);
    eng::GameObject* only = pool->PoolObjects(3)[0].Get();
    ImpactPool::PlayWaterImpact({1, 2, 3});
    // With one entry the next index is (0 + 1) % 1 = 0, so the second splash takes over the effect
    // still showing and moves it.
    ImpactPool::PlayWaterImpact({4, 5, 6});
    EXPECT_EQ(pool->CurrentIndex(3), 0);
    EXPECT_TRUE(only->ActiveSelf());
    EXPECT_EQ(only->GetTransform()->Position(), eng::Vector3(4, 5, 6));
}

TEST_F(DestructionPartsTest, CollectedRubbleHoversThenFliesIntoTheMouthAndIsSwallowed) {
    Block* block = MakeBlock({0, 1, 0});
    eng::GameObject* mouth = eng::GameObject::Create("Mouth");
    mouth->GetTransform()->SetPosition({0, 1, 30});
    engine.Step();
    // Releasing the block is what gives it its Rubble component, which is fetched below.
    block->ReleaseBlock({0, 1, 0});
    engine.Step();
    Rubble* rubble = block->GetComponent<Rubble>();
    ASSERT_NE(rubble, nullptr);
    // The null call must leave the piece collectable: the next call with a real target still works
    // and sends the single event.
    rubble->Collected(nullptr);
    EXPECT_EQ(Sent("BlockCollectedEvent"), 0) << "a missing target is ignored";
    rubble->Collected(mouth->GetTransform());
    EXPECT_EQ(Sent("BlockCollectedEvent"), 1);
    EXPECT_FALSE(block->GetCollider()->Enabled());
    // The clock runs from Collected: at 1.4 s the piece still hovers, at 1.6 s it flies, and by
    // 2.1 s it has covered the 30 m to the mouth.
    engine.StepSeconds(1.4f);
    EXPECT_FALSE(rubble->Following()) << "it hovers for 1.5 s";
    engine.StepSeconds(0.2f);
    EXPECT_TRUE(rubble->Following());
    EXPECT_TRUE(block->Body()->IsKinematic());
    engine.StepSeconds(0.5f);
    // Swallowing deactivates the object and does not destroy it, so the block pointer is still
    // usable here.
    EXPECT_FALSE(block->GetGameObject()->ActiveSelf()) << "swallowed once within 0.8 of the mouth";
}

TEST_F(DestructionPartsTest, RubbleWhoseMouthVanishesStaysWhereItIs) {
    Block* block = MakeBlock({0, 1, 0});
    eng::GameObject* mouth = eng::GameObject::Create("Mouth");
    // Ten times as far as in the test above, so the piece is still in flight when the mouth is
    // destroyed.
    mouth->GetTransform()->SetPosition({0, 1, 300});
    engine.Step();
    block->ReleaseBlock({0, 1, 0});
    Rubble* rubble = block->GetComponent<Rubble>();
    rubble->Collected(mouth->GetTransform());
    engine.StepSeconds(1.6f);
    ASSERT_TRUE(rubble->Following());
    engine.Step(3);
    eng::Object::Destroy(mouth);
    engine.Step();
    // Read after the step that carries out the destruction, so any later movement would be the
    // piece's own.
    eng::Vector3 at = block->GetTransform()->Position();
    EXPECT_GT(at.z, 1.0f) << "it was on its way";
    engine.Step(20);
    EXPECT_EQ(block->GetTransform()->Position(), at);
    EXPECT_TRUE(block->GetGameObject()->ActiveSelf());
}

TEST_F(DestructionPartsTest, BrakingStartsAboveTheMinimumSpeed) {
    WallDestroyer* d = MakeDestroyer(10.0f);
    auto* rb = d->GetComponent<eng::Rigidbody>();
    // The threshold is exclusive: at exactly 10 nothing is lost, at 12 the brake applies.
    d->ApplySlowdown(20);
    EXPECT_FLOAT_EQ(rb->Velocity().x, 10.0f) << "exactly the minimum speed is not braked";
    rb->SetVelocity({12, 0, 0});
    d->ApplySlowdown(20);
    float v = rb->Velocity().x;
    // The speed lost is strength over mass, with a strength between half and all of the 20 asked
    // for. At mass 10 that is 1 to 2 m/s, so 12 must end between 10 and 11.
    EXPECT_LE(v, 12.0f - 10.0f / 10.0f + 1e-4f) << "at least half the strength";
    EXPECT_GE(v, 12.0f - 20.0f / 10.0f - 1e-4f);
}

TEST_F(DestructionPartsTest, ATriggerReleasesBlocksAndKnocksPropsLooseUnlessBuildingsAreSpared) {
    WallDestroyer* d = MakeDestroyer(30.0f);
    auto* rb = d->GetComponent<eng::Rigidbody>();
    Block* block = MakeBlock({5, 1, 0});
    eng::GameObject* prop = eng::GameObject::Create("Door");
    prop->SetLayer(destructiontest::Layer(TagsAndLayers::LAYER_WALLS));
    // A prop is a kinematic body on the walls layer without a Block component; being knocked loose
    // means losing the kinematic flag.
    prop->AddComponent<eng::BoxCollider>();
    auto* propBody = prop->AddComponent<eng::Rigidbody>();
    propBody->SetIsKinematic(true);
    engine.Step();
    // Set again because a frame has passed since MakeDestroyer; the comparisons below need exactly
    // 30.
    rb->SetVelocity({30, 0, 0});

    d->m_canDestroyBuildings = false;
    d->OnTriggerEnter(block->GetCollider());
    EXPECT_FALSE(block->Released());
    EXPECT_FLOAT_EQ(rb->Velocity().x, 30.0f) << "spared blocks do not brake";
    d->OnTriggerEnter(prop->GetComponent<eng::BoxCollider>());
    EXPECT_LT(rb->Velocity().x, 30.0f) << "props still brake";
    EXPECT_FALSE(propBody->IsKinematic()) << "and are knocked loose";

    d->m_canDestroyBuildings = true;
    float before = rb->Velocity().x;
    d->OnTriggerEnter(block->GetCollider());
    EXPECT_TRUE(block->Released());
    EXPECT_LT(rb->Velocity().x, before);
    // One event in total shows that the earlier, spared contact sent none.
    EXPECT_EQ(Sent("BlockReleasedEvent"), 1);
}

// The creature's own smashes (its trigger takes a block in almost every frame) raise the building's
// dust, but as puffs: one every m_dustInterval, not one per block.
TEST_F(DestructionPartsTest, TriggerSmashesRaiseDustInPuffs) {
    ImpactPool* pool = MakePool(50);
    // At speed 0 the destroyer stays 20 m away, so blocks are released by the direct calls and not
    // by real contacts.
    WallDestroyer* d = MakeDestroyer(0.0f);
    eng::GameObject* house = eng::GameObject::Create("House");
    // The size selects the pool, and SMALL is the one building size for which MakePool supplies a
    // template.
    house->AddComponent<Building>()->m_buildingSize = Building::BuildingSizes::SMALL;
    std::vector<Block*> wall;
    // Sixty blocks, ten to a row in six rows, one for each frame of the loop below.
    for (int i = 0; i < 60; ++i) wall.push_back(MakeBlock({float(i % 10) * 1.5f, 1.0f + float(i / 10) * 1.5f, 40}, house->GetTransform()));
    Block* outside = MakeBlock({0, 1, -40});
    engine.Step();
    d->OnTriggerEnter(outside->GetCollider());
    EXPECT_TRUE(outside->Released());
    EXPECT_EQ(pool->Played(), 0) << "no building, no dust";
    for (Block* b : wall) {  // a block a frame for 1.2 s
        d->OnTriggerEnter(b->GetCollider());
        d->OnTriggerEnter(b->GetCollider());  // a block already loose raises nothing
        engine.Step();
    }
    const float interval = d->m_dustInterval;
    // Sixty frames of 0.02 s make 1.2 s. With an interval of 0.25 s, for example, 1.2 / 0.25
    // truncates to 4, and the upper bound adds one for a puff raised by the very first block,
    // making 5.
    const int expected = int(60 * 0.02f / interval);
    EXPECT_GE(pool->Played(), expected);
    EXPECT_LE(pool->Played(), expected + 1);
}

TEST_F(DestructionPartsTest, ACollisionPlaysAnImpactOnlyForABuildingsBlock) {
    ImpactPool* pool = MakePool(2);
    WallDestroyer* d = MakeDestroyer(5.0f);
    eng::GameObject* house = eng::GameObject::Create("House");
    house->AddComponent<Building>()->m_buildingSize = Building::BuildingSizes::SMALL;
    Block* inHouse = MakeBlock({5, 1, 0}, house->GetTransform());
    Block* loose = MakeBlock({8, 1, 0});
    engine.Step();
    // Builds the collision by hand with the same fields for both blocks, so the only difference
    // left between the two hits is the parent building.
    auto hit = [&](Block* b) {
        eng::Collision c;
        c.collider = b->GetCollider();
        c.gameObject = b->GetGameObject();
        c.transform = b->GetTransform();
        c.rigidbody = b->Body();
        d->OnCollisionEnter(c);
    };
    hit(loose);
    EXPECT_TRUE(loose->Released());
    EXPECT_EQ(pool->Played(), 0) << "a block outside a building is released silently";
    hit(inHouse);
    EXPECT_TRUE(inHouse->Released());
    EXPECT_EQ(pool->Played(), 1);
    EXPECT_EQ(pool->CurrentIndex(0), 1);
}

TEST_F(DestructionPartsTest, AWallColliderForwardsHitsToItsWall) {
    eng::GameObject* wallGo = eng::GameObject::Create("Wall");
    // While the parent is inactive the engine wakes neither the wall nor the collider added below
    // it, so Awake is called by hand further down.
    wallGo->SetActive(false);  // never active: the wall keeps its component
    auto* wall = wallGo->AddComponent<DestructableWall>();
    wall->m_baseHealth = 30;
    eng::GameObject* shape = eng::GameObject::Create("Front", wallGo->GetTransform());
    auto* box = shape->AddComponent<eng::BoxCollider>();
    box->SetSize({8, 4, 1});
    shape->GetTransform()->SetLocalPosition({1, 2, 3});
    eng::GameObject* hitGo = eng::GameObject::Create("Hit", wallGo->GetTransform());
    auto* wc = hitGo->AddComponent<DestructableWallCollider>();
    ASSERT_EQ(wc->Wall(), nullptr) << "an inactive parent: not woken yet";
    // Awake finds the wall by looking up the parents, and has to run before a hit can be passed
    // on.
    wc->Awake();
    ASSERT_EQ(wc->Wall(), wall);
    // Setup turns this object into a stand-alone twin of the given box: its name plus a suffix,
    // the block layer, and the same size and local position.
    wc->Setup(box);
    EXPECT_EQ(hitGo->Name(), "Front_Collider");
    EXPECT_EQ(hitGo->Layer(), destructiontest::Layer(TagsAndLayers::LAYER_BLOCK));
    auto* copy = hitGo->GetComponent<eng::BoxCollider>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Size(), eng::Vector3(8, 4, 1));
    EXPECT_EQ(hitGo->GetTransform()->LocalPosition(), eng::Vector3(1, 2, 3));

    WallDestroyer* d = MakeDestroyer(5.0f);
    eng::Collision c;
    c.collider = copy;
    c.gameObject = hitGo;
    d->OnCollisionEnter(c);
    // The total goes past the base health of 30, so damage is not capped. The 34 is the
    // destroyer's default strength, as MakeDestroyer sets none.
    EXPECT_FLOAT_EQ(wall->TotalDamage(), 34.0f) << "the destroyer's strength";
}

TEST_F(DestructionPartsTest, TimeStopsWhileAStopperExistsAndKillMeRemovesItsObject) {
    // An unusual scale, so that the restored value can be told apart from both the normal 1 and
    // the 1 set while time is stopped.
    eng::Time::SetTimeScale(0.5f);
    eng::GameObject* stopper = eng::GameObject::Create("Stop");
    stopper->AddComponent<TimeStopper>();
    // No step is needed: the stopper remembers 0.5 and sets 0 as soon as it is added.
    EXPECT_EQ(eng::Time::TimeScale(), 0.0f);
    eng::Time::SetTimeScale(1.0f);
    engine.Step();
    EXPECT_EQ(eng::Time::TimeScale(), 0.0f) << "held at 0 every frame";
    eng::Object::Destroy(stopper);
    engine.Step();
    EXPECT_EQ(eng::Time::TimeScale(), 0.5f) << "the scale found at creation comes back";
    // The scale is global, so it goes back to normal before the timed part below.
    eng::Time::SetTimeScale(1.0f);

    eng::GameObject* doomed = eng::GameObject::Create("Doomed");
    eng::Ref<eng::GameObject> ref = doomed;
    KillMe* k = doomed->AddComponent<KillMe>();
    k->SetDeath(0.5f);
    engine.StepSeconds(0.3f);
    k->SetDeath(0.5f);  // a new countdown from now
    // At 0.6 s the first countdown would have run out at 0.5 s. The second, begun at 0.3 s, ends
    // at 0.8 s, so the object is alive here and gone at 0.9 s.
    engine.StepSeconds(0.3f);
    EXPECT_TRUE(ref);
    engine.StepSeconds(0.3f);
    EXPECT_FALSE(ref);
}

TEST_F(DestructionPartsTest, PlacementTestFindsOverlapsNearby) {
    auto box = [](const char* name, eng::Vector3 at) {
        eng::GameObject* go = eng::GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        go->AddComponent<eng::BoxCollider>();
        return go;
    };
    eng::GameObject* target = box("Target", {0, 0, 0});
    eng::GameObject* touching = box("Touching", {0.5f, 0, 0});
    eng::GameObject* apart = box("Apart", {3, 0, 0});
    eng::GameObject* bare = eng::GameObject::Create("Bare");
    engine.Step();
    EXPECT_TRUE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, {touching, apart}, 10));
    // The target itself, a null entry and an object without a collider may all be in the list;
    // they are skipped and do not count as overlaps.
    EXPECT_FALSE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, {apart, target, nullptr, bare}, 10));
    // The boxes do overlap, but their centres are 0.5 apart and the limit is 0.4, so the pair is
    // never compared.
    EXPECT_FALSE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(target, {touching}, 0.4f)) << "too far to check";
    // A target that cannot be tested counts as overlapping, so callers see it as a failed
    // placement.
    EXPECT_TRUE(CollisionHelper::DoesIntersectWithOtherSpawnedObjects(bare, {apart}, 10)) << "no collider";
}

TEST_F(DestructionPartsTest, RubbleLandingOnTheGroundSmokesNowAndThen) {
    // Smoke is drawn at random; the fixed seed makes each run give the same count.
    eng::Random::InitState(7);
    eng::GameObject* holder = eng::GameObject::Create("Blocks");
    // Inactive until the smoke path is set, so the manager wakes with its template known.
    holder->SetActive(false);
    BlockManager* manager = holder->AddComponent<BlockManager>();
    manager->m_smokeSystem.SetPath("Prefabs/Destruction/SmokePuff");
    holder->SetActive(true);
    eng::GameObject* ground = eng::GameObject::Create("Ground");
    ground->SetLayer(destructiontest::Layer(TagsAndLayers::LAYER_GROUND));
    std::vector<Rubble*> pieces;
    for (int i = 0; i < 400; ++i) {
        Block* b = MakeBlock({float(i % 20) * 2, 1, float(i / 20) * 2});
        pieces.push_back(b->GetGameObject()->AddComponent<Rubble>());
    }
    engine.Step();
    eng::Collision landing;
    landing.gameObject = ground;
    // One landing for each of the 400 pieces; at one in forty about 10 should smoke, and the
    // limits of 2 and 25 leave wide room around that.
    for (Rubble* r : pieces) r->OnCollisionEnter(landing);
    int smoking = 0;
    Rubble* first = nullptr;
    for (Rubble* r : pieces)
        if (r->Smoke()) {
            ++smoking;
            if (!first) first = r;
        }
    EXPECT_GE(smoking, 2) << "about one landing in forty smokes";
    EXPECT_LE(smoking, 25);
    ASSERT_NE(first, nullptr);
    engine.Step();
    eng::Vector3 expected = first->GetTransform()->Position() + eng::Vector3(0, Rubble::SMOKE_PARTICLE_OFFSET, 0);
    EXPECT_EQ(first->Smoke()->GetTransform()->Position(), expected) << "the puff follows its piece, 3 above";
    eng::Ref<eng::GameObject> puff = first->Smoke()->GetGameObject();
    eng::Object::Destroy(first->GetGameObject());
    // Two steps leave time for the piece to be removed and for its puff to follow.
    engine.Step(2);
    EXPECT_FALSE(puff) << "and goes with it";

    eng::Collision notGround;
    notGround.gameObject = holder;
    int before = smoking;
    // The destroyed piece is skipped by comparing pointers; it must not be dereferenced any more.
    // If the ground check were absent, 399 further hits would add about ten puffs.
    for (Rubble* r : pieces)
        if (r != first) r->OnCollisionEnter(notGround);
    smoking = 0;
    for (Rubble* r : pieces)
        if (r != first && r->Smoke()) ++smoking;
    // One less than before because the first smoking piece was destroyed; the others still hold
    // theirs.
    EXPECT_EQ(smoking, before - 1) << "only the ground raises smoke";
}

TEST_F(DestructionPartsTest, RandomPointsLieInsideTheirCollider) {
    eng::GameObject* go = eng::GameObject::Create("Ball");
    go->GetTransform()->SetPosition({10, 0, 0});
    go->GetTransform()->SetLocalScale({2, 2, 2});
    auto* sphere = go->AddComponent<eng::SphereCollider>();
    sphere->SetRadius(1.5f);
    const eng::Bounds box({0, 5, 0}, {2, 4, 6});
    for (int i = 0; i < 200; ++i) {
        // The radius of 1.5 is scaled by 2, so points may lie up to 3 from the centre at x = 10.
        EXPECT_LE(eng::Vector3::Distance(ColliderExtension::RandomPointInSphere(sphere), {10, 0, 0}), 3.0f + 1e-4f);
        eng::Vector3 p = ColliderExtension::RandomPointInBounds(box);
        // Bounds takes a centre and a full size, so (2, 4, 6) around (0, 5, 0) spans -1 to 1, 3 to
        // 7 and -3 to 3.
        EXPECT_TRUE(p.x >= -1 && p.x <= 1 && p.y >= 3 && p.y <= 7 && p.z >= -3 && p.z <= 3);
    }
}

}  // namespace
