#include <gtest/gtest.h>

#include "engine/base/Time.h"
#include "engine/object/Behaviour.h"
#include "harness/TestEngine.h"

using namespace eng;

namespace {

struct StepCounter : Behaviour {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// A hitch runs at most four fixed steps and drops the rest of its time, so the frames after it run
// what their own time asks for instead of catching up.
TEST(FrameLoop, FixedStepsPerFrameAreCappedAndTheBacklogDropped) {
    zdtest::TestEngine e(0.02f, false);
    auto* c = GameObject::Create("c")->AddComponent<StepCounter>();
    e.Step();
    EXPECT_EQ(c->steps, 1);
    e.Get().Frame(1.0f / 3.0f);  // 16 steps' worth
    EXPECT_EQ(c->steps, 5);
    e.Step();
    EXPECT_EQ(c->steps, 6);
    e.Get().Frame(0.07f);  // under the cap: three steps, the rest carried over
    EXPECT_EQ(c->steps, 9);
    e.Get().Frame(0.01f);
    EXPECT_EQ(c->steps, 10);
    EXPECT_NEAR(Time::GameTime(), 0.02f * 2 + 1.0f / 3.0f + 0.08f, 1e-4f) << "game time itself is not cut";
}

}  // namespace
