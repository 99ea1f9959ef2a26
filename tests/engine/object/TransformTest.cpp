/*
 * Checks how transforms combine along a chain of parents, how reparenting treats the pose, and how
 * frame time is cut into fixed steps. The transform tests set poses and read them back without
 * stepping, so world values must be right as soon as a parent changes. The last test steps the
 * engine and counts callbacks.
 */
#include <gtest/gtest.h>

#include "harness/TestEngine.h"

using namespace eng;

namespace {

// Compares axis by axis with a tolerance, because rotations leave small rounding errors.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, WorldPoseComposesAndFollowsParents) {
    zdtest::TestEngine e(0.02f, false);
    Transform* a = GameObject::Create("a")->GetTransform();
    Transform* b = GameObject::Create("b", a)->GetTransform();
    a->SetPosition({1, 0, 0});
    a->SetRotation(Quaternion::Euler(0, 90, 0));  // forward becomes +x
    a->SetLocalScale({2, 2, 2});
    b->SetLocalPosition({0, 0, 1});
    // Scale, then rotate, then move: (0, 0, 1) doubles to (0, 0, 2), turns to (2, 0, 0) and shifts
    // by a's position to (3, 0, 0).
    ExpectNear(b->Position(), {3, 0, 0});
    ExpectNear(b->Forward(), {1, 0, 0});
    ExpectNear(a->InverseTransformPoint(b->Position()), {0, 0, 1});
    a->SetPosition({0, 5, 0});
    ExpectNear(b->Position(), {2, 5, 0});  // cached world values follow a moved parent
}

TEST(Transform, SetParentKeepsWorldPoseOrLocalPose) {
    zdtest::TestEngine e(0.02f, false);
    Transform* p = GameObject::Create("p")->GetTransform();
    p->SetPosition({10, 0, 0});
    p->SetRotation(Quaternion::Euler(0, 0, 90));
    Transform* c = GameObject::Create("c")->GetTransform();
    c->SetPosition({1, 2, 3});
    c->SetParent(p, true);
    ExpectNear(c->Position(), {1, 2, 3});
    c->SetParent(nullptr, true);
    c->SetLocalPosition({1, 0, 0});
    c->SetParent(p, false);
    ExpectNear(c->LocalPosition(), {1, 0, 0});
    // The local pose is kept, so the world position changes: p's quarter turn about z takes (1, 0,
    // 0) to (0, 1, 0), and adding (10, 0, 0) gives (10, 1, 0).
    ExpectNear(c->Position(), {10, 1, 0});
    EXPECT_EQ(p->Find("c"), c);
    EXPECT_EQ(c->SiblingIndex(), 0);
    Transform* d = GameObject::Create("d", p)->GetTransform();
    d->SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), d);
    EXPECT_EQ(c->SiblingIndex(), 1);
}

TEST(Transform, RefusesACycle) {
    zdtest::TestEngine e(0.02f, false);
    LogCapture capture;
    Transform* a = GameObject::Create("a")->GetTransform();
    Transform* b = GameObject::Create("b", a)->GetTransform();
    // b already hangs under a, so this would close a loop. The call is refused with one logged
    // error, and a stays a root.
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(capture.Count(LogType::Error), 1);
}

struct Stepper : Behaviour {
    int fixed = 0, updates = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++updates; }
};

TEST(Frame, FixedStepsAccumulateScaledTimeAndCapLongFrames) {
    zdtest::TestEngine e(0.05f, false);
    auto* s = GameObject::Create("s")->AddComponent<Stepper>();
    e.Step(2);  // 0.1 s: five fixed steps of 0.02 s
    EXPECT_EQ(s->fixed, 5);
    EXPECT_EQ(s->updates, 2);
    e.SetFrameTime(2.0f);  // capped at 1/3 s, and at four fixed steps
    e.Step();
    // A third of a second would hold 16 fixed steps; only four are run, so 5 + 4 = 9.
    EXPECT_EQ(s->fixed, 9);
    EXPECT_NEAR(Time::DeltaTime(), 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 2.0f, 1e-6f);
    Time::SetTimeScale(0.0f);
    e.SetFrameTime(0.05f);
    e.Step(3);
    EXPECT_EQ(s->fixed, 9) << "no fixed steps while time stands still";
    // Update still runs at time scale zero: 2 + 1 + 3 frames.
    EXPECT_EQ(s->updates, 6);
}

}  // namespace
