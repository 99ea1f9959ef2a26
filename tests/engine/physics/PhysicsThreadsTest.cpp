/*
 * Runs one crowded physics scene at several thread counts and demands bit-identical results, then
 * checks how the thread count is clamped. Collapse sets the process-wide count, simulates a fresh
 * world and folds what it observes into one hash, so comparing two runs means comparing two
 * integers. Because that count outlives a test, the fixture restores the default after each one.
 */
#include "engine/physics/PhysicsThreads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace eng {
namespace {

constexpr float DT = 0.02f;

// FNV-1a style step over the float's raw bits rather than its value, so a difference in the last
// bit, or 0.0 against -0.0, changes the digest. Order matters too: the same values mixed in
// another sequence give another hash.
uint64_t Mix(uint64_t h, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (h ^ bits) * 1099511628211ull;
}

// A collapse with the parts that meet across threads: walls of kinematic blocks set free at once
// (many islands, thousands of pairs), a two-box compound falling into them, a fast swept ball, a
// kinematic pusher touching two walls' islands, a trigger and bodies reporting contacts. Returns a
// digest of every pose and velocity and of the events of every step.
uint64_t Collapse(int threads) {
    PhysicsThreads::SetCount(threads);
    PhysicsWorld world;
    PhysicsBodyId ground = world.CreateBody({.type = BodyType::Static});
    world.CreateCollider(ground, {.shape = {.type = ShapeType::Plane}});
    std::vector<PhysicsBodyId> blocks;
    // 6 * 8 * 12 = 576 blocks.
    constexpr int WALLS = 6, WIDE = 8, HIGH = 12;  // enough bodies and pairs for every loop to be shared
    for (int w = 0; w < WALLS; ++w)
        for (int y = 0; y < HIGH; ++y)
            for (int x = 0; x < WIDE; ++x) {
                PhysicsBodyId b = world.CreateBody({.type = BodyType::Kinematic,
                                                    .position = {float(w) * 2.0f, 0.25f + 0.5f * float(y),
                                                                 0.5f * float(x) - 2.0f},
                                                    .reportContacts = (x + y) % 5 == 0});
                world.CreateCollider(b, {.shape = {.type = ShapeType::Box, .halfExtents = {0.25f, 0.25f, 0.25f}}});
                blocks.push_back(b);
            }
    PhysicsBodyId compound = world.CreateBody({.type = BodyType::Dynamic, .position = {3, 6, 0}, .mass = 4});
    world.CreateCollider(compound, {.shape = {.type = ShapeType::Box, .halfExtents = {1, 0.2f, 0.2f}}});
    world.CreateCollider(compound, {.shape = {.type = ShapeType::Box, .halfExtents = {0.2f, 0.2f, 1}},
                                    .localPosition = {0.5f, 0.3f, 0}});
    // At 60 m/s the ball covers 1.2 m per step, more than its 0.4 m diameter plus a 0.5 m block,
    // so without the sweep it could pass a wall between two steps.
    PhysicsBodyId ball = world.CreateBody({.type = BodyType::Dynamic, .position = {-3, 1, 0}, .reportContacts = true,
                                           .continuous = true, .linearVelocity = {60, 2, 0.5f}});
    world.CreateCollider(ball, {.shape = {.type = ShapeType::Sphere, .radius = 0.2f}});
    // Spans x 5.8 to 8.2, which overlaps the walls at x = 6 and x = 8.
    PhysicsBodyId pusher = world.CreateBody({.type = BodyType::Kinematic, .position = {7, 1, -4}});
    world.CreateCollider(pusher, {.shape = {.type = ShapeType::Box, .halfExtents = {1.2f, 1, 0.3f}}});
    PhysicsBodyId zone = world.CreateBody({.type = BodyType::Static, .position = {5, 0.5f, 0}});
    world.CreateCollider(zone, {.shape = {.type = ShapeType::Box, .halfExtents = {1, 1, 3}}, .isTrigger = true});

    uint64_t h = 14695981039346656037ull;
    for (int step = 0; step < 150; ++step) {
        if (step == 5)
            for (PhysicsBodyId b : blocks) world.SetType(b, BodyType::Dynamic);
        // Moves 0.05 m per step, 2.5 m/s, from z = -4 to -0.3; its front face reaches the walls'
        // edge at z = -2.25 around step 34.
        if (step >= 5 && step < 80) world.MoveKinematic(pusher, {7, 1, -4 + 0.05f * float(step - 5)}, {});
        world.Step(DT);
        h = Mix(h, float(world.ContactEvents().size()));
        h = Mix(h, float(world.TriggerEvents().size()));
        h = Mix(h, float(world.ManifoldCount()));
        // Contact points are mixed in the order the world lists them, so a changed order fails the
        // test even when the set is equal.
        for (const PhysicsContactPoint& p : world.ContactPoints()) h = Mix(Mix(h, p.point.x), p.point.y);
    }
    // Poses and velocities enter the digest once, after the last step; earlier steps count through
    // their events and contacts.
    blocks.push_back(compound);
    blocks.push_back(ball);
    for (PhysicsBodyId b : blocks) {
        Vector3 p = world.Position(b), v = world.Velocity(b);
        Quaternion q = world.Rotation(b);
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z}) h = Mix(h, f);
    }
    return h;
}

struct PhysicsThreadsTest : ::testing::Test {
    void TearDown() override { PhysicsThreads::SetCount(PhysicsThreads::DefaultCount()); }
};

TEST_F(PhysicsThreadsTest, ACollapseGivesTheSameResultRunAfterRunAndAtEveryThreadCount) {
    const uint64_t one = Collapse(1);
    EXPECT_EQ(Collapse(1), one);
    // Without thread support each count clamps to 1, and these comparisons still hold.
    for (int threads : {2, 4, PhysicsThreads::MAX_THREADS}) {
        SCOPED_TRACE(threads);
        const uint64_t first = Collapse(threads);
        EXPECT_EQ(Collapse(threads), first) << "two runs at the same thread count differ";
        EXPECT_EQ(first, one) << "the result depends on the thread count";
    }
}

TEST_F(PhysicsThreadsTest, TheCountIsClampedAndOneWhereTheBuildHasNoThreads) {
    PhysicsThreads::SetCount(0);
    EXPECT_EQ(PhysicsThreads::Count(), 1);
    PhysicsThreads::SetCount(100);
    EXPECT_EQ(PhysicsThreads::Count(), PhysicsThreads::Available() ? PhysicsThreads::MAX_THREADS : 1);
    PhysicsThreads::SetCount(3);
    EXPECT_EQ(PhysicsThreads::Count(), PhysicsThreads::Available() ? 3 : 1);
    const int d = PhysicsThreads::DefaultCount();
    EXPECT_GE(d, 1);
    EXPECT_LE(d, 4);
}

}  // namespace
}  // namespace eng
