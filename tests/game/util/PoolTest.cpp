/*
 * Follows pooled components through their life: copied from a template, handed out active,
 * returned inactive and finally cleared. The pool's queue holds the elements that are free, and
 * its first argument decides whether an empty queue means null or a new copy. Parents placed apart
 * make it visible whether a move keeps the local or the world position.
 */
#include <gtest/gtest.h>

#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "game/util/Pool.h"
#include "harness/TestEngine.h"

namespace pooltest {
/// A pooled element that counts its activations.
struct Coin : eng::Behaviour {
    int enables = 0;
    void OnEnable() override { ++enables; }
};
}  // namespace pooltest
ZD_REGISTER_TYPE(pooltest::Coin);

namespace {

using eng::GameObject;
using pooltest::Coin;
using ZDGameplay::Pool;

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        templ = GameObject::Create("Coin")->AddComponent<Coin>();
        templ->GetTransform()->SetLocalPosition({1, 2, 3});
        home = GameObject::Create("Home");
        // Home sits at x = 100 so that local and world positions differ: a copy at local (1, 2, 3)
        // is at world (101, 2, 3).
        home->GetTransform()->SetPosition({100, 0, 0});
        elsewhere = GameObject::Create("Elsewhere");
    }
    zdtest::TestEngine engine{0.02f};
    Coin* templ = nullptr;
    GameObject* home = nullptr;
    GameObject* elsewhere = nullptr;
};

TEST_F(PoolTest, AFixedPoolHandsOutItsCopiesThenNothing) {
    Pool<Coin> pool(false, templ, 2, home->GetTransform());
    ASSERT_EQ(home->GetTransform()->ChildCount(), 2);
    for (eng::Transform* child : home->GetTransform()->Children()) {
        EXPECT_EQ(child->GetGameObject()->Name(), "Coin");
        EXPECT_FALSE(child->GetGameObject()->ActiveSelf());
        EXPECT_EQ(child->LocalPosition(), eng::Vector3(1, 2, 3)) << "the local layout is kept";
    }
    Coin* a = pool.GetElement();
    // With false the local position is kept under the new parent; the growing pool test passes
    // true and keeps the world position.
    Coin* b = pool.GetElement(elsewhere->GetTransform(), false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->GetGameObject()->ActiveSelf());
    EXPECT_EQ(b->GetTransform()->Parent(), elsewhere->GetTransform());
    EXPECT_EQ(b->GetTransform()->LocalPosition(), eng::Vector3(1, 2, 3));
    EXPECT_EQ(pool.GetElement(), nullptr) << "empty and may not grow";

    b->GetTransform()->SetPosition({5, 5, 5});
    pool.ReturnElement(b);
    pool.ReturnElement(b);  // twice: queued once
    EXPECT_FALSE(b->GetGameObject()->ActiveSelf());
    EXPECT_EQ(b->GetTransform()->Parent(), home->GetTransform());
    // Under Home this is local (-95, 5, 5), so a reused element does not come back at the
    // template's position. Callers that need a certain place must set it.
    EXPECT_EQ(b->GetTransform()->Position(), eng::Vector3(5, 5, 5)) << "returned keeping its world position";
    EXPECT_EQ(pool.Count(), 1u);
    EXPECT_EQ(pool.GetElement(), b);
    EXPECT_EQ(pool.GetElement(), nullptr);
}

TEST_F(PoolTest, AGrowingPoolMakesNewCopiesAndSkipsDestroyedOnes) {
    Pool<Coin> pool(true, templ, 1, home->GetTransform());
    Coin* first = pool.GetElement();
    // The single prepared copy is already out, so this one is made on demand.
    Coin* second = pool.GetElement(elsewhere->GetTransform(), true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->GetGameObject()->Name(), "Coin");
    EXPECT_EQ(second->GetTransform()->Parent(), elsewhere->GetTransform());
    EXPECT_EQ(second->GetTransform()->Position(), eng::Vector3(101, 2, 3)) << "made under the default parent";
    // Creating the copy and moving it to another parent must cost one activation, not several.
    EXPECT_EQ(second->enables, 1);

    pool.ReturnElement(first);
    eng::Object::Destroy(first->GetGameObject());
    // Lets the destruction complete while the pool still has the returned element queued, so
    // GetElement has to pass over a dead entry and make a new copy.
    engine.Step();
    Coin* third = pool.GetElement();
    ASSERT_NE(third, nullptr) << "a destroyed element is never handed out";
    EXPECT_NE(third, second);
}

TEST_F(PoolTest, ClearDestroysTheQueuedElementsOnly) {
    Pool<Coin> pool(false, templ, 3, home->GetTransform());
    // A Ref can tell whether its object still exists, which a raw pointer could not show after
    // Clear.
    eng::Ref<Coin> out = pool.GetElement(elsewhere->GetTransform(), false);
    pool.Clear();
    EXPECT_EQ(pool.Count(), 0u);
    // The children are counted after a frame, so the test does not depend on destruction finishing
    // inside Clear.
    engine.Step();
    EXPECT_EQ(home->GetTransform()->ChildCount(), 0) << "their objects go, not just the components";
    EXPECT_TRUE(out);
    // Clearing does not refill a fixed pool, so it has nothing more to hand out.
    EXPECT_EQ(pool.GetElement(), nullptr);
}

}  // namespace
