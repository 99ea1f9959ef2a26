/*
 * Checks the moving things of the rivals game: flock agents, looping and chained pattern
 * movements, splines with the copies placed along them, a car on a route and a flock of birds. The
 * MovementTest cases build single components with Make and mostly call Step on them by hand, so
 * the expected numbers can be worked out on paper. The TownLifeTest cases let the engine run for
 * whole seconds and look at the outcome. They hand the creature's transform to the shared
 * PlayerManager, so they reset it first and last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/object/GameObject.h"
#include "game/rivals/Flock.h"
#include "game/rivals/PatternMovement.h"
#include "game/rivals/Spline.h"
#include "game/rivals/SplineTools.h"
#include "harness/TestEngine.h"

using namespace ZDGameplay;
using eng::Vector3;

namespace {

struct StillLead : IFlockLead {
    explicit StillLead(eng::Transform* t) : t(t) {}
    Vector3 GetVelocity() override { return velocity; }
    eng::Transform* GetTransform() override { return t; }
    eng::Transform* t;
    Vector3 velocity;
};

class MovementTest : public ::testing::Test {
protected:
    template <typename T>
    T* Make(const char* name, Vector3 at = {}) {
        eng::GameObject* go = eng::GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        return go->AddComponent<T>();
    }
    zdtest::TestEngine engine{0.02f, false};
};

TEST_F(MovementTest, FlockAgentsArePulledFromBeyondTheRangeAndPushedApartWithinTen) {
    FlockLead* lead = Make<FlockLead>("Lead");
    StillLead mover(lead->GetTransform());
    lead->RegisterFlockable(&mover);
    // Far above the 46.8 of the pull, so the top speed cannot blur the figures until it is lowered
    // to 10 below.
    lead->m_maxVelocity = 1000.0f;
    FlockAgent* far = Make<FlockAgent>("Far", {9, 5, 0});  // 9 away on the ground, whatever the height
    FlockAgent* near = Make<FlockAgent>("Near", {-3, 0, 0});
    far->SetFlockLead(lead);
    near->SetFlockLead(lead);
    EXPECT_EQ(lead->SizeOfFlock(), 2);
    // 12 apart: within 10 x 1.5, so they repel by 1.5 / 12 each, weight 2 x personal space (1 until Start).
    EXPECT_NEAR(far->FlockVelocity().x, -46.8f + 2.0f * 1.5f / 12.0f, 1e-4f);
    EXPECT_NEAR(near->FlockVelocity().x, -2.0f * 1.5f / 12.0f, 1e-4f) << "at 3: not pulled";
    near->GetTransform()->SetPosition({-8, 0, 0});
    EXPECT_NEAR(far->FlockVelocity().x, -46.8f, 1e-4f) << "17 apart: beyond the reach of repulsion";
    EXPECT_NEAR(near->FlockVelocity().x, 0.0f, 1e-4f) << "at 8: not pulled";
    // At 11 the pull is the same 46.8 as at 9: it does not grow with the distance.
    near->GetTransform()->SetPosition({-11, 0, 0});
    EXPECT_NEAR(near->FlockVelocity().x, 46.8f, 1e-4f) << "20 apart: no repulsion";
    near->SetFollowMode(FlockAgent::FollowMode::DONT_MOVE_TOWARDS_LEADER);
    EXPECT_NEAR(near->FlockVelocity().x, 0.0f, 1e-4f);
    // With the pull switched off and the other agent out of reach, the leader's velocity is all
    // that is left to see.
    mover.velocity = {2, 0, 0};
    EXPECT_NEAR(near->FlockVelocity().x, 1.0f, 1e-4f) << "matches half the leader's velocity";

    lead->m_maxVelocity = 10.0f;
    far->Step();
    EXPECT_NEAR(far->LastKnownVelocity().Magnitude(), 10.0f, 1e-4f) << "limited to the leader's top speed";
    far->SetCanMove(false);
    far->Step();
    EXPECT_EQ(far->LastKnownVelocity(), Vector3());

    EXPECT_EQ(lead->GetClosestAgent(far), near);
    EXPECT_EQ(lead->GetClosestAgentThatCanDoSomething(far, [](FlockAgent*) { return true; }, 100.0f), nullptr)
        << "the radius is compared with the squared distance (400)";
    // The leader counts as one of the three, and the far agent still stands at 9 although it has
    // been stepped: Step works out a velocity but leaves the transform alone.
    EXPECT_NEAR(lead->GetCentrePosition().x, (0.0f + 9.0f - 11.0f) / 3.0f, 1e-5f);
    eng::Object::DestroyImmediate(lead->GetGameObject());
    EXPECT_EQ(far->GetFlockLead(), nullptr);
}

TEST_F(MovementTest, APatternMovementLoopsPingPongsAndCallsBackWithTheOvershoot) {
    PatternMovement* m = Make<PatternMovement>("Sign");
    m->m_type = PatternMovement::TYPE::ROTATION;
    m->m_initial = {0, 0, -20};
    m->m_end = {0, 0, 20};
    m->m_duration = 1.0f;
    // Loops are repeats after the first play, so 2 gives three plays: forwards, back, forwards.
    m->m_loops = 2;
    m->m_pingpong = true;
    float overshoot = -1.0f;
    m->Play([&](float o) { overshoot = o; });
    m->Step(0.5f);
    EXPECT_NEAR(m->GetTransform()->LocalEulerAngles().z, 0.0f, 1e-3f);
    m->Step(0.5f);
    EXPECT_TRUE(m->IsActive());
    EXPECT_TRUE(m->InternalReversed()) << "the second play runs back";
    // The way back starts at 20 and covers 40 degrees in a second: 20 - 0.25 x 40 = 10.
    m->Step(0.25f);
    EXPECT_NEAR(m->GetTransform()->LocalEulerAngles().z, 10.0f, 1e-3f);
    m->Step(0.75f);
    m->Step(1.1f);  // the third play ends 0.1 s past its end
    EXPECT_FALSE(m->IsActive());
    EXPECT_NEAR(overshoot, 0.1f, 1e-5f);

    m->SetLoops(-1);
    m->Play();
    for (int i = 0; i < 500; ++i) m->Step(0.3f);
    EXPECT_TRUE(m->IsActive()) << "negative loops: for ever";
    m->Stop(true);
    // Angles read back between 0 and 360, so the start angle of -20 appears as 340.
    EXPECT_NEAR(m->GetTransform()->LocalEulerAngles().z, 340.0f, 1e-3f);
}

TEST_F(MovementTest, APatternChainsItsMovementsWithoutGaps) {
    eng::GameObject* go = eng::GameObject::Create("Sweeper");
    // Kept inactive while it is put together, so the fields are set before the pattern wakes.
    go->SetActive(false);
    auto* a = go->AddComponent<PatternMovement>();
    auto* b = go->AddComponent<PatternMovement>();
    a->m_type = b->m_type = PatternMovement::TYPE::POSITION;
    a->m_initial = {0, 0, 0};
    a->m_end = b->m_initial = {10, 0, 0};
    b->m_end = {10, 0, 10};
    a->m_loops = 5;  // cleared: the pattern drives it
    auto* p = go->AddComponent<Pattern>();
    p->m_pingpong = true;
    go->SetActive(true);
    engine.Step();  // first frame: the first movement starts and takes its first 0.02 s
    EXPECT_EQ(p->Current(), 0);
    // 0.02 + 1.23 = 1.25 s on a movement of 1 s leaves 0.25 s, which the second movement's timer
    // takes over.
    a->Step(1.23f);
    EXPECT_EQ(p->Current(), 1) << "the second starts with the first one's overshoot";
    EXPECT_NEAR(b->Timer(), 0.25f, 1e-5f);
    b->Step(0.75f);
    EXPECT_EQ(p->Current(), 1) << "ping-pong: the last one again, backwards";
    EXPECT_TRUE(b->InternalReversed());
    b->Step(1.0f);
    EXPECT_EQ(p->Current(), 0);
    EXPECT_TRUE(a->InternalReversed());
}

TEST_F(MovementTest, SplinesEvaluateEndsDistributeLengthAndPlaceCopies) {
    // Points are local to the object, which is why both ends below come out at z = 5.
    Spline* s = Make<Spline>("Road", {0, 0, 5});
    EXPECT_EQ(s->CurveCount(), 1) << "a new spline is the default straight curve";
    // Two straight curves of lengths 1 and 3 along x.
    s->m_points = {{0, 0, 0}, {0.25f, 0, 0}, {0.75f, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    // One mode for each knot: seven points make two curves, and those have three knots, at 0, 3
    // and 6.
    s->m_modes = {Spline::BezierControlPointMode::Free, Spline::BezierControlPointMode::Free,
                  Spline::BezierControlPointMode::Free};
    // The points were written straight into the field, so the distribution has to be computed by
    // hand before anything is asked by length.
    s->ComputeDistribution();
    EXPECT_EQ(s->GetPoint(0.0f), Vector3(0, 0, 5));
    EXPECT_EQ(s->GetPoint(1.0f), Vector3(4, 0, 5));
    EXPECT_NEAR(s->GetLengthApproximately(0, 1), 4.0f, 1e-3f);
    s->m_distributedEvaluation = true;
    // Without the distribution 0.25 would be half way along the first curve, at x = 0.5.
    EXPECT_NEAR(s->GetPoint(0.25f).x, 1.0f, 1e-3f) << "a quarter of the length: the end of the first curve";
    // Three times the step from the knot to its first handle: 3 x 0.25.
    EXPECT_NEAR(s->GetVelocity(0.0f).x, 0.75f, 1e-5f);
    float t = 0;
    s->FindClosestPoint({2.05f, 3, 5}, t, 100);
    EXPECT_NEAR(s->GetPoint(t).x, 2.05f, 0.05f);

    // Mirrored: moving a handle moves its twin.
    s->SetControlPointMode(3, Spline::BezierControlPointMode::Mirrored);
    // The twin is the handle reflected in knot 3 at (1, 0, 0): 2 x (1, 0, 0) - (0.5, 1, 0) = (1.5,
    // -1, 0).
    s->SetControlPoint(2, {0.5f, 1, 0});
    EXPECT_EQ(s->GetControlPoint(4), Vector3(1.5f, -1, 0));
    s->SetControlPoint(3, {1, 1, 0});
    EXPECT_EQ(s->GetControlPoint(2), Vector3(0.5f, 2, 0)) << "a knot carries its handles";
    // Knot 1 was just moved to (1, 1, 0), so half way from (0, 0, 0) is (0.5, 0.5, 0).
    s->AddPointAtIndex(1);
    EXPECT_EQ(s->CurveCount(), 3);
    EXPECT_EQ(s->GetControlPoint(3), Vector3(0.5f, 0.5f, 0)) << "the new knot half way between knots 0 and 1";

    eng::GameObject* model = eng::GameObject::Create("Cone");
    model->SetActive(false);
    SplinePlacer* placer = Make<SplinePlacer>("Placer");
    placer->m_spline = s;
    placer->m_objectToSpawn = model;
    // Copies stand 1 / 2.5 = 0.4 apart in u; the next after 0.8 would be 1.2, past the end.
    placer->m_density = 2.5f;
    engine.Step();
    EXPECT_EQ(placer->GetTransform()->ChildCount(), 3) << "u = 0, 0.4, 0.8";
}

}  // namespace

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/PlayerManager.h"
#include "game/rivals/TownLife.h"

namespace {

TEST(TownLifeTest, ACarDrivesItsLoopBrakesForTheCreatureAndStopsOnceKnockedLoose) {
    zdtest::TestEngine engine;
    PlayerManager::ResetForTests();
    eng::GameObject* route = eng::GameObject::Create("Route");
    auto* spline = route->AddComponent<Spline>();
    spline->m_isInWorldSpace = true;
    spline->m_points = {{0, 0, 0}, {0, 0, 30}, {0, 0, 60}, {0, 0, 90}};
    spline->m_modes.assign(2, Spline::BezierControlPointMode::Free);
    spline->ComputeDistribution();
    eng::GameObject* car = eng::GameObject::Create("Car");
    car->AddComponent<eng::BoxCollider>();
    auto* body = car->AddComponent<eng::Rigidbody>();
    // The car is moved by SplineCar, not by physics. Losing this flag is what counts as being
    // knocked loose further down.
    body->SetIsKinematic(true);
    auto* drive = car->AddComponent<SplineCar>();
    drive->m_spline = spline;
    drive->m_speed = 9.0f;
    engine.StepSeconds(1.0f);
    const float driven = car->GetTransform()->Position().z;
    EXPECT_NEAR(driven, 9.0f, 1.0f) << "about a second at 9 m/s";
    EXPECT_NEAR(car->GetTransform()->Position().x, 0.0f, 1e-3f);

    eng::GameObject* creature = eng::GameObject::Create("Creature");
    creature->GetTransform()->SetPosition({0, 0, driven + 6.0f});  // ahead, within the stopping distance
    PlayerManager::Instance()->SetPlayerTransform(creature->GetTransform());
    engine.StepSeconds(1.5f);
    EXPECT_FLOAT_EQ(drive->Speed(), 0.0f) << "it stopped for the creature";
    EXPECT_LT(car->GetTransform()->Position().z, driven + 6.0f - 1.0f);
    creature->GetTransform()->SetPosition({40, 0, 0});
    engine.StepSeconds(1.0f);
    EXPECT_GT(drive->Speed(), 0.0f) << "and drives on once the way is clear";

    body->SetIsKinematic(false);  // what the wall destroyer does to a prop it hits
    engine.StepSeconds(0.1f);
    EXPECT_TRUE(drive->KnockedLoose());
    // Compared exactly: the place on the route must not move at all, whatever physics does with
    // the body.
    const float u = drive->Position();
    engine.StepSeconds(1.0f);
    EXPECT_EQ(drive->Position(), u) << "a car knocked loose drives no more";
    // The creature's transform goes with this engine, so the shared manager must not keep it for
    // the next test.
    PlayerManager::ResetForTests();
}

}  // namespace

namespace {

TEST(TownLifeTest, BirdsLiftAndScatterWhenTheCreatureComesNearAndLandOnceItHasGone) {
    zdtest::TestEngine engine(0.02f, false);
    PlayerManager::ResetForTests();
    eng::GameObject* lead = eng::GameObject::Create("Flock");
    lead->AddComponent<ZDGameplay::FlockLead>();
    auto* flock = lead->AddComponent<BirdFlock>();
    std::vector<Bird*> birds;
    for (int k = 0; k < 4; ++k) {
        eng::GameObject* b = eng::GameObject::Create("Bird");
        // The birds stand at 0, 0.8, 1.6 and 2.4 along x, so the creature at x = 4 comes within 2
        // of the last one.
        b->GetTransform()->SetPosition({k * 0.8f, 0, 1});
        b->AddComponent<ZDGameplay::FlockAgent>();
        birds.push_back(b->AddComponent<Bird>());
        birds.back()->m_flock = flock;
    }
    eng::GameObject* creature = eng::GameObject::Create("Creature");
    creature->GetTransform()->SetPosition({60, 0, 0});
    PlayerManager::Instance()->SetPlayerTransform(creature->GetTransform());
    engine.StepSeconds(2.0f);
    EXPECT_FALSE(flock->Scattered());
    for (Bird* b : birds) EXPECT_FALSE(b->Flying());
    creature->GetTransform()->SetPosition({4, 0, 0});
    engine.StepSeconds(1.5f);
    EXPECT_TRUE(flock->Scattered());
    int flying = 0;
    for (Bird* b : birds) flying += b->Flying();
    EXPECT_EQ(flying, 4);
    EXPECT_GT(eng::Vector3::Distance(lead->GetTransform()->Position(), {4, 0, 0}), 9.0f) << "away from the creature";
    creature->GetTransform()->SetPosition({300, 0, 300});
    engine.StepSeconds(20.0f);
    EXPECT_FALSE(flock->Scattered()) << "home again once the creature has gone";
    // The flock may count as home before its birds are on the ground, so they get 3 s more to
    // land.
    engine.StepSeconds(3.0f);
    for (Bird* b : birds) EXPECT_FALSE(b->Flying());
    PlayerManager::ResetForTests();
}

}  // namespace
