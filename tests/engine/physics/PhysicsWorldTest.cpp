/*
 * Drives PhysicsWorld directly, with no game objects: the fixture's helpers create a body and give
 * it a collider, and the tests step the world by a fixed DT and read poses, queries and events
 * back through the returned ids. The event lists describe the latest step, so tests that count
 * events read them inside their own loop right after Step. Several tests destroy or change bodies
 * between steps, because queries must see such a change before the next step runs.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace eng {
namespace {

constexpr float DT = 0.02f;

// gtest builds a new fixture for each test, so each one starts with an empty world.
struct WorldFixture : ::testing::Test {
    PhysicsWorld world;

    // The plane is given no size or position; the resting heights in the tests rely on its surface
    // being at y = 0. The layer goes to both the body and the collider, as each definition has its
    // own.
    PhysicsBodyId Ground(int layer = 0) {
        PhysicsBodyId g = world.CreateBody({.type = BodyType::Static, .layer = layer});
        world.CreateCollider(g, {.shape = {.type = ShapeType::Plane}, .layer = layer});
        return g;
    }
    // Takes half extents: the default is a cube of one metre, which rests with its centre at y =
    // 0.5.
    PhysicsBodyId Box(BodyType type, Vector3 pos, Vector3 half = {0.5f, 0.5f, 0.5f}, int layer = 0) {
        PhysicsBodyId b = world.CreateBody({.type = type, .position = pos, .layer = layer});
        world.CreateCollider(b, {.shape = {.type = ShapeType::Box, .halfExtents = half}, .layer = layer});
        return b;
    }
    // Returns the collider and not the body, because trigger events name colliders.
    PhysicsColliderId Trigger(Vector3 pos, Vector3 half, int layer = 0) {
        PhysicsBodyId b = world.CreateBody({.type = BodyType::Static, .position = pos, .layer = layer});
        return world.CreateCollider(
            b, {.shape = {.type = ShapeType::Box, .halfExtents = half}, .isTrigger = true, .layer = layer});
    }
    // Events of all steps but the last are gone when this returns; a test that needs them has to
    // step by itself.
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) world.Step(DT);
    }
};

TEST_F(WorldFixture, DroppedBoxComesToRestOnTheGroundAndSleeps) {
    Ground();
    PhysicsBodyId box = Box(BodyType::Dynamic, {0, 3, 0});
    Run(200);
    EXPECT_NEAR(world.Position(box).y, 0.5f, 0.03f);
    EXPECT_LT(world.Velocity(box).Magnitude(), 0.05f);
    // A low speed is not yet sleep, so the box gets 3 more seconds of stillness before that is
    // checked.
    Run(150);
    EXPECT_TRUE(world.IsSleeping(box));
    // The ground body exists too, so static bodies must not count as awake.
    EXPECT_EQ(world.AwakeBodyCount(), 0u);
}

TEST_F(WorldFixture, KinematicIgnoresGravityFollowsItsTargetAndFallsOnceDynamic) {
    Ground();
    PhysicsBodyId k = Box(BodyType::Kinematic, {0, 3, 0});
    Run(20);
    EXPECT_NEAR(world.Position(k).y, 3.0f, 1e-5f);
    for (int i = 1; i <= 10; ++i) {
        world.MoveKinematic(k, {0.1f * i, 3, 0}, Quaternion());
        world.Step(DT);
    }
    EXPECT_NEAR(world.Position(k).x, 1.0f, 1e-4f);
    EXPECT_NEAR(world.Velocity(k).x, 5.0f, 0.05f);  // 0.1 m per 0.02 s step
    // The body keeps its id through the change of type, and gravity acts on it from here on: it
    // drops from 3 to 0.5.
    world.SetType(k, BodyType::Dynamic);
    Run(150);
    EXPECT_NEAR(world.Position(k).y, 0.5f, 0.03f);
}

TEST_F(WorldFixture, MovingKinematicPushesDynamicBodies) {
    Ground();
    PhysicsBodyId pusher = Box(BodyType::Kinematic, {-2, 0.5f, 0});
    PhysicsBodyId box = Box(BodyType::Dynamic, {0, 0.5f, 0});
    Run(10);
    // The pusher travels 60 * 0.05 = 3 m. Its front face starts at -1.5 and reaches the box's face
    // at -0.5 after 20 steps, which leaves 40 steps of pushing.
    for (int i = 1; i <= 60; ++i) {
        world.MoveKinematic(pusher, {-2 + 0.05f * i, 0.5f, 0}, Quaternion());
        world.Step(DT);
    }
    EXPECT_GT(world.Position(box).x, 0.5f);
}

TEST_F(WorldFixture, DebrisOnRestingKinematicBlocksFallsAsleep) {
    Ground();
    // A small wall of kinematic blocks that never moves, with a dynamic block dropped on top.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y)
            Box(BodyType::Kinematic, {x * 0.5f, 0.25f + y * 0.5f, 0}, {0.25f, 0.25f, 0.25f});
    // The wall is 3 * 0.5 = 1.5 m high, so the debris rests at 1.5 + 0.25 = 1.75. At x = 0.75 it
    // straddles the blocks at 0.5 and 1.0.
    PhysicsBodyId debris = Box(BodyType::Dynamic, {0.75f, 2.5f, 0}, {0.25f, 0.25f, 0.25f});
    Run(300);
    EXPECT_NEAR(world.Position(debris).y, 1.75f, 0.05f);
    EXPECT_TRUE(world.IsSleeping(debris));
}

TEST_F(WorldFixture, TriggerReportsEnterOncePerColliderAndExitOnLeaving) {
    PhysicsColliderId zone = Trigger({0, 0, 0}, {1, 1, 1});
    world.SetGravity({0, 0, 0});
    PhysicsBodyId a = Box(BodyType::Dynamic, {-3, 0, 0}, {0.2f, 0.2f, 0.2f});
    world.SetVelocity(a, {4, 0, 0});
    int enters = 0, exits = 0;
    for (int i = 0; i < 150; ++i) {
        // Set before each step to hold the speed at 0.08 m per step. The shapes overlap from x =
        // -1.2 to 1.2, about 30 steps, and the enter must still come only once.
        world.SetVelocity(a, {4, 0, 0});
        world.Step(DT);
        for (const PhysicsTriggerEvent& e : world.TriggerEvents()) {
            EXPECT_TRUE(e.a == zone || e.b == zone);
            (e.enter ? enters : exits)++;
        }
    }
    EXPECT_GT(world.Position(a).x, 3.0f);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
}

TEST_F(WorldFixture, FastBodyPassingThroughAThinTriggerWithinOneStepStillEntersAndExits) {
    world.SetGravity({0, 0, 0});
    PhysicsColliderId gate = Trigger({0, 0, 0}, {0.05f, 2, 2});
    PhysicsBodyId bullet = world.CreateBody({.type = BodyType::Dynamic, .position = {-1, 0, 0}});
    PhysicsColliderId ball =
        world.CreateCollider(bullet, {.shape = {.type = ShapeType::Sphere, .radius = 0.1f}});
    std::vector<PhysicsTriggerEvent> events;
    for (int i = 0; i < 10; ++i) {
        world.SetVelocity(bullet, {100, 0, 0});  // 2 m per step: never overlaps the gate at a step's end
        world.Step(DT);
        // Events are gathered over all steps, so the checks below fix their order but not whether
        // both arrive in the same step.
        for (const PhysicsTriggerEvent& e : world.TriggerEvents()) events.push_back(e);
    }
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].enter);
    EXPECT_FALSE(events[1].enter);
    for (const PhysicsTriggerEvent& e : events) {
        // Either collider may be a or b, so both orders are accepted.
        EXPECT_TRUE((e.a == gate && e.b == ball) || (e.a == ball && e.b == gate));
    }
}

TEST_F(WorldFixture, LayerMasksFilterRaysAndOverlapsAndTheMatrixFiltersContacts) {
    PhysicsBodyId near = Box(BodyType::Static, {0, 0, 2}, {0.5f, 0.5f, 0.5f}, 3);
    PhysicsBodyId far = Box(BodyType::Static, {0, 0, 5}, {0.5f, 0.5f, 0.5f}, 4);
    PhysicsRaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, PhysicsWorld::ALL_LAYERS, true, hit));
    EXPECT_EQ(world.ColliderBody(hit.collider), near);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // The mask holds one bit per layer: with only layer 4 set, the ray passes through the nearer
    // box on layer 3.
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, 1u << 4, true, hit));
    EXPECT_EQ(world.ColliderBody(hit.collider), far);
    // The far box begins at z = 4.5, beyond the ray's length of 3.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 3.0f, 1u << 4, true, hit));

    std::vector<PhysicsColliderId> found;
    // The centre is 1 m from both boxes, whose facing sides are at z = 2.5 and 4.5: a radius of
    // 1.2 reaches both and 0.9 neither.
    world.OverlapSphere({0, 0, 3.5f}, 1.2f, PhysicsWorld::ALL_LAYERS, true, found);
    EXPECT_EQ(found.size(), 2u);
    found.clear();
    world.OverlapSphere({0, 0, 3.5f}, 1.2f, 1u << 3, true, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(world.ColliderBody(found[0]), near);
    found.clear();
    world.OverlapSphere({0, 0, 3.5f}, 0.9f, PhysicsWorld::ALL_LAYERS, true, found);  // touches neither
    EXPECT_TRUE(found.empty());

    // Layer 5 ignores layer 0: the box falls through the ground.
    Ground(0);
    world.SetLayerCollision(5, 0, false);
    PhysicsBodyId ghost = Box(BodyType::Dynamic, {10, 1, 0}, {0.5f, 0.5f, 0.5f}, 5);
    // The control for the ghost: layer 6 still meets the ground, so this box lands while the other
    // one falls.
    PhysicsBodyId solid = Box(BodyType::Dynamic, {-10, 1, 0}, {0.5f, 0.5f, 0.5f}, 6);
    Run(100);
    EXPECT_LT(world.Position(ghost).y, -5.0f);
    EXPECT_NEAR(world.Position(solid).y, 0.5f, 0.03f);
    // Turning the pair back on applies to bodies already in the world.
    world.SetLayerCollision(6, 0, false);
    Run(50);
    EXPECT_LT(world.Position(solid).y, 0.0f);
}

TEST_F(WorldFixture, OverlapCountIncludesTheQueryingBodysOwnCollider) {
    PhysicsBodyId self = Box(BodyType::Kinematic, {0, 0, 0}, {0.25f, 0.25f, 0.25f}, 2);
    for (int i = 1; i <= 3; ++i) Box(BodyType::Kinematic, {0.5f * i, 0, 0}, {0.25f, 0.25f, 0.25f}, 2);
    // Sits exactly on the first neighbour but on layer 7, so only the mask keeps it out of the
    // count.
    Box(BodyType::Kinematic, {0.5f, 0, 0}, {0.25f, 0.25f, 0.25f}, 7);
    std::vector<PhysicsColliderId> found;
    // The neighbours' near faces are 0.25, 0.75 and 1.25 m away, so a radius of 1 takes in two of
    // them. A caller that counts neighbours this way has to subtract itself.
    world.OverlapSphere(world.Position(self), 1.0f, 1u << 2, true, found);
    EXPECT_EQ(found.size(), 3u);  // itself and the two neighbours within a metre
}

TEST_F(WorldFixture, CompoundBodyMovesItsChildCollidersAndReportsThemByChild) {
    Ground();
    PhysicsBodyId body =
        world.CreateBody({.type = BodyType::Dynamic, .position = {0, 3, 0}, .reportContacts = true});
    PhysicsColliderId top =
        world.CreateCollider(body, {.shape = {.type = ShapeType::Box, .halfExtents = {0.5f, 0.5f, 0.5f}}});
    // The local position is relative to the body's origin, which is also the centre of the top
    // box. The pair therefore reaches from 0.5 above the origin to 1.5 below it.
    PhysicsColliderId below = world.CreateCollider(
        body,
        {.shape = {.type = ShapeType::Box, .halfExtents = {0.5f, 0.5f, 0.5f}}, .localPosition = {0, -1, 0}});
    // Two equal boxes: the centre of mass is halfway between them.
    EXPECT_NEAR(world.WorldCenterOfMass(body).y, 2.5f, 1e-4f);
    // Position gives the body's origin, not the centre of mass, which lies half a metre lower.
    EXPECT_NEAR(world.Position(body).y, 3.0f, 1e-4f);
    PhysicsColliderId touched{};
    for (int i = 0; i < 200; ++i) {
        world.Step(DT);
        // The body may be on either side of the pair, so the side that belongs to it is looked up
        // first.
        for (const PhysicsContactEvent& e : world.ContactEvents())
            if (e.enter) touched = world.ColliderBody(e.a) == body ? e.a : e.b;
    }
    EXPECT_EQ(touched, below);
    // The lower box rests with its centre at 0.5 and the origin is 1 m above that.
    EXPECT_NEAR(world.Position(body).y, 1.5f, 0.05f);
    Bounds bounds = world.ColliderBounds(below);
    EXPECT_NEAR(bounds.center.y, 0.5f, 0.05f);
    // The glued collider is part of the shape: a ray finds it.
    PhysicsRaycastHit hit;
    ASSERT_TRUE(world.Raycast({-5, 0.5f, 0}, {1, 0, 0}, 10, PhysicsWorld::ALL_LAYERS, true, hit));
    EXPECT_EQ(hit.collider, below);
    // Removing the lower child drops the body onto the ground with the other one.
    world.DestroyCollider(below);
    // The body was at rest and may be asleep; it has to wake when its support is removed, or it
    // would hang at 1.5.
    Run(100);
    EXPECT_NEAR(world.Position(body).y, 0.5f, 0.05f);
    EXPECT_TRUE(world.IsValid(top));
}

TEST_F(WorldFixture, DetectCollisionsOffStopsContactsButNotQueries) {
    Ground();
    PhysicsBodyId box = Box(BodyType::Dynamic, {0, 2, 0});
    world.SetDetectCollisions(box, false);
    std::vector<PhysicsColliderId> found;
    // Asked before any step: the collider must be found while its contacts are already switched
    // off.
    world.OverlapSphere({0, 2, 0}, 0.1f, PhysicsWorld::ALL_LAYERS, true, found);
    EXPECT_EQ(found.size(), 1u);
    Run(100);
    EXPECT_LT(world.Position(box).y, -2.0f);
}

TEST_F(WorldFixture, ContactEnterReportsTheOtherColliderAPointAndTheRelativeVelocity) {
    PhysicsBodyId ground = Ground();
    PhysicsBodyId box =
        world.CreateBody({.type = BodyType::Dynamic, .position = {0, 2, 0}, .reportContacts = true});
    world.CreateCollider(box, {.shape = {.type = ShapeType::Box}});
    std::vector<PhysicsContactEvent> enters;
    for (int i = 0; i < 100; ++i) {
        world.Step(DT);
        for (const PhysicsContactEvent& e : world.ContactEvents()) {
            if (!e.enter) continue;
            enters.push_back(e);
            // The points of all events share one array; an event's own are the pointCount entries
            // from firstPoint on.
            const PhysicsContactPoint& p = world.ContactPoints()[e.firstPoint];
            // The order of the pair is left open, so the checks below choose their side by it, and
            // the normal is compared without its sign.
            bool boxIsA = e.bodyA == box;
            EXPECT_EQ(boxIsA ? e.bodyB : e.bodyA, ground);
            EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
            EXPECT_NEAR(std::fabs(p.normal.y), 1.0f, 1e-3f);
            EXPECT_GT(e.pointCount, 0u);
            // The box was falling onto the ground.
            EXPECT_LT(boxIsA ? e.relativeVelocity.y : -e.relativeVelocity.y, -1.0f);
        }
    }
    EXPECT_EQ(enters.size(), 1u);  // resting contact does not repeat the enter
}

TEST_F(WorldFixture, RemovedCollidersEndTheirPairsWithoutExitEvents) {
    Ground();
    PhysicsBodyId box =
        world.CreateBody({.type = BodyType::Dynamic, .position = {0, 0.5f, 0}, .reportContacts = true});
    PhysicsColliderId c = world.CreateCollider(box, {.shape = {.type = ShapeType::Box}});
    PhysicsColliderId zone = Trigger({0, 0.5f, 0}, {2, 2, 2});
    // The box starts on the ground and inside the zone, so both pairs begin at once. Five steps of
    // lasting contact must add nothing to the one enter of each.
    int contactEvents = 0, triggerEvents = 0;
    for (int i = 0; i < 5; ++i) {
        world.Step(DT);
        contactEvents += int(world.ContactEvents().size());
        triggerEvents += int(world.TriggerEvents().size());
    }
    EXPECT_EQ(contactEvents, 1);
    EXPECT_EQ(triggerEvents, 1);
    world.DestroyBody(box);
    Run(3);
    EXPECT_TRUE(world.ContactEvents().empty());
    EXPECT_TRUE(world.TriggerEvents().empty());
    // Destroying the body takes its collider along, so an exit event would have named an id that
    // is no longer valid.
    EXPECT_FALSE(world.IsValid(c));
    EXPECT_TRUE(world.IsValid(zone));
}

TEST(PhysicsPenetration, BoxesReportDepthAndDirectionAndSeparatedShapesDoNot) {
    ShapeDef box{.type = ShapeType::Box, .halfExtents = {0.5f, 0.5f, 0.5f}};
    Vector3 dir;
    float dist = 0;
    ASSERT_TRUE(PhysicsWorld::ComputePenetration(box, {0.8f, 0, 0}, Quaternion(), box, {0, 0, 0},
                                                 Quaternion(), dir, dist));
    // The half extents add up to 1.0 and the centres are 0.8 apart, so the overlap is 0.2. The
    // direction is the way the first shape has to move to get clear: +x, from 0.8 to 1.0.
    EXPECT_NEAR(dist, 0.2f, 1e-3f);
    EXPECT_NEAR(dir.x, 1.0f, 1e-3f);
    ShapeDef sphere{.type = ShapeType::Sphere, .radius = 0.5f};
    EXPECT_FALSE(PhysicsWorld::ComputePenetration(sphere, {2, 0, 0}, Quaternion(), box, {0, 0, 0},
                                                  Quaternion(), dir, dist));
    // dist still held 0.2 from the first call, so a call that finds no overlap must write the zero
    // itself.
    EXPECT_EQ(dist, 0.0f);
}

TEST_F(WorldFixture, ReleasedBlocksOfAWallLandOnTheBlocksLeftAndMovedBlocksPairWithNoneOfThem) {
    Ground();
    // A wall of resting kinematic blocks, 4 wide and 4 high.
    std::vector<PhysicsBodyId> wall;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            wall.push_back(Box(BodyType::Kinematic, {x * 0.5f, 0.25f + y * 0.5f, 0}, {0.25f, 0.25f, 0.25f}));
    Run(60);
    // Moving the whole wall sideways makes no contacts among its blocks or with the ground.
    world.SetReportContacts(wall[5], true);
    size_t events = 0;
    for (int i = 1; i <= 5; ++i) {
        for (size_t k = 0; k < wall.size(); ++k)
            world.MoveKinematic(wall[k], world.Position(wall[k]) + Vector3(0, 0, 0.01f), Quaternion());
        world.Step(DT);
        events += world.ContactEvents().size();
    }
    EXPECT_EQ(events, 0u);
    // The top row is released and settles on the row below: the pairs with resting blocks exist.
    world.SetReportContacts(wall[12], true);
    for (size_t k = 12; k < 16; ++k) world.SetType(wall[k], BodyType::Dynamic);
    bool touched = false;
    for (int i = 0; i < 100; ++i) {
        world.Step(DT);
        for (const PhysicsContactEvent& e : world.ContactEvents())
            touched = touched || (e.enter && (world.ColliderBody(e.a) == wall[8] || world.ColliderBody(e.b) == wall[8]));
    }
    // 1.75 is the height at which the row was released (0.25 + 3 * 0.5), so the blocks have to be
    // held by the row below and not sink or fall.
    for (size_t k = 12; k < 16; ++k) EXPECT_NEAR(world.Position(wall[k]).y, 1.75f, 0.03f);
    EXPECT_TRUE(touched);
    // Frozen again in place, it stays where it is.
    world.SetType(wall[12], BodyType::Kinematic);
    Vector3 held = world.Position(wall[12]);
    Run(20);
    EXPECT_NEAR(Vector3::Distance(world.Position(wall[12]), held), 0.0f, 1e-5f);
}

TEST_F(WorldFixture, ADestroyedBodyIsGoneForQueriesAtOnceAndItsPairsEndQuietly) {
    Ground();
    PhysicsBodyId a = Box(BodyType::Dynamic, {0, 0.5f, 0});
    PhysicsBodyId b = Box(BodyType::Dynamic, {0, 1.5f, 0});
    world.SetReportContacts(a, true);
    PhysicsColliderId zone = Trigger({0, 1, 0}, {2, 2, 2});
    Run(10);
    // The stack loses its upper box between steps, and the queries below run before the next one.
    world.DestroyBody(b);
    PhysicsRaycastHit hit;
    // The ray leaves triggers out, because the zone reaches up to y = 3 and would be hit first.
    // Without b the first solid hit is a, whose top is at y = 1.
    ASSERT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10, PhysicsWorld::ALL_LAYERS, false, hit));
    EXPECT_EQ(world.ColliderBody(hit.collider), a);
    std::vector<PhysicsColliderId> near;
    world.OverlapSphere({0, 1.5f, 0}, 0.3f, PhysicsWorld::ALL_LAYERS, false, near);
    EXPECT_TRUE(near.empty());
    // Its slot is reused before the step that takes it out of Bullet.
    PhysicsBodyId c = Box(BodyType::Dynamic, {3, 0.5f, 0});
    // The new body takes over b's index, so a pair left over from b could be mistaken for one of
    // c's.
    EXPECT_EQ(c.index, b.index);
    world.DestroyCollider(zone);
    Run(5);
    // The contact between a and b ended with b, but no exit may be reported for it; an enter, such
    // as c's with the ground, would be fine.
    for (const PhysicsContactEvent& e : world.ContactEvents()) EXPECT_TRUE(e.enter);
    EXPECT_TRUE(world.TriggerEvents().empty());
    EXPECT_NEAR(world.Position(a).y, 0.5f, 0.03f);
}

TEST_F(WorldFixture, AMovedChildOfACompoundIsUpdatedInPlace) {
    PhysicsBodyId body = world.CreateBody({.type = BodyType::Kinematic});
    ShapeDef cube{.type = ShapeType::Box, .halfExtents = {0.5f, 0.5f, 0.5f}};
    world.CreateCollider(body, {.shape = cube});
    PhysicsColliderId arm = world.CreateCollider(body, {.shape = cube, .localPosition = {2, 0, 0}});
    world.Step(DT);
    world.SetColliderLocalPose(arm, {0, 3, 0}, Quaternion());
    PhysicsRaycastHit hit;
    // No step lies between the new pose and this ray, so the move has to reach queries at once.
    // The arm is now centred at x = 0, hence the hit at -0.5.
    ASSERT_TRUE(world.Raycast({-5, 3, 0}, {1, 0, 0}, 10, PhysicsWorld::ALL_LAYERS, false, hit));
    EXPECT_EQ(hit.collider, arm);
    EXPECT_NEAR(hit.point.x, -0.5f, 1e-3f);
    EXPECT_FALSE(world.Raycast({-5, 0, 0.8f}, {1, 0, 0}, 10, PhysicsWorld::ALL_LAYERS, false, hit));
    EXPECT_NEAR(world.ColliderBounds(arm).center.y, 3.0f, 1e-3f);
}

TEST_F(WorldFixture, ACompoundWithAnAnimatedChildRestsStillOnTheGround) {
    Ground();
    PhysicsBodyId body = world.CreateBody({.type = BodyType::Dynamic, .position = {0, 0.5f, 0}});
    ShapeDef cube{.type = ShapeType::Box, .halfExtents = {0.5f, 0.5f, 0.5f}};
    // The cubes sit side by side with the body's origin between them, so both touch the ground and
    // carry the body.
    world.CreateCollider(body, {.shape = cube, .localPosition = {-0.5f, 0, 0}});
    PhysicsColliderId flag = world.CreateCollider(body, {.shape = cube, .localPosition = {0.5f, 0, 0}});
    Run(100);
    // The child bobs by a millimetre above the ground every step; the body must not jitter.
    float fastest = 0;
    for (int i = 0; i < 100; ++i) {
        world.SetColliderLocalPose(flag, {0.5f, (i % 2) * 0.001f, 0}, Quaternion());
        world.Step(DT);
        // The peak over all steps is kept, since a single reading at the end could miss a jolt. At
        // earth gravity one step of free fall adds about 0.2 m/s, so losing the ground for even
        // one step would break the limit of 0.1.
        fastest = std::max(fastest, world.Velocity(body).Magnitude());
    }
    EXPECT_LT(fastest, 0.1f);
    EXPECT_NEAR(world.Position(body).y, 0.5f, 0.02f);
}

TEST_F(WorldFixture, ARestingKinematicBodyMovedIntoATriggerOrASleepingBoxMeetsThem) {
    Ground();
    PhysicsColliderId zone = Trigger({5, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    PhysicsBodyId sleeper = Box(BodyType::Dynamic, {-5, 0.5f, 0});
    PhysicsBodyId sentToSleep = Box(BodyType::Dynamic, {0, 0.5f, 0});
    world.Sleep(sentToSleep);  // asleep before its first step
    PhysicsBodyId toZone = Box(BodyType::Kinematic, {5, 0.5f, 4});
    PhysicsBodyId pusher = Box(BodyType::Kinematic, {-5, 0.5f, 4});
    PhysicsBodyId pusher2 = Box(BodyType::Kinematic, {0, 0.5f, 4});
    Run(200);  // everything at rest, the proxies in the broadphase's fixed tree
    ASSERT_TRUE(world.IsSleeping(sleeper));
    ASSERT_TRUE(world.IsSleeping(sentToSleep));
    int enters = 0;
    for (int i = 1; i <= 100; ++i) {
        // z runs from 4 to -2. The pushers touch the boxes at z = 1, after 50 steps, and push on
        // for 3 m; the third body passes right through the zone and out again.
        float z = 4 - 0.06f * i;
        world.MoveKinematic(toZone, {5, 0.5f, z}, Quaternion());
        world.MoveKinematic(pusher, {-5, 0.5f, z}, Quaternion());
        world.MoveKinematic(pusher2, {0, 0.5f, z}, Quaternion());
        world.Step(DT);
        // Exits are left out, so the body leaving the zone at the far side does not disturb the
        // count.
        for (const PhysicsTriggerEvent& e : world.TriggerEvents()) enters += e.enter && (e.a == zone || e.b == zone);
    }
    EXPECT_EQ(enters, 1);
    EXPECT_LT(world.Position(sleeper).z, -0.5f);  // pushed along
    EXPECT_LT(world.Position(sentToSleep).z, -0.5f);
}

TEST_F(WorldFixture, StaleHandlesAreRejected) {
    PhysicsBodyId b = Box(BodyType::Dynamic, {0, 0, 0});
    world.DestroyBody(b);
    PhysicsBodyId reused = Box(BodyType::Dynamic, {1, 0, 0});
    // The slot is used again, so the index alone cannot tell the two handles apart, yet the old
    // one must be invalid.
    EXPECT_EQ(reused.index, b.index);
    EXPECT_FALSE(world.IsValid(b));
    world.SetVelocity(b, {1, 0, 0});  // ignored
    // Had the stale handle been resolved by index alone, the velocity set through it would have
    // landed on this body.
    EXPECT_EQ(world.Velocity(reused).x, 0.0f);
    // Creating a collider on a dead body yields an id that tests as false, which callers can
    // check.
    EXPECT_FALSE(world.CreateCollider(b, {}));
}

}  // namespace
}  // namespace eng
