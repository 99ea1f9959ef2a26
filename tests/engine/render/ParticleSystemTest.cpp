#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/Camera.h"
#include "engine/render/GpuContext.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "harness/TestEngine.h"

using namespace eng;

namespace {

ParticleSystem* MakeSystem(bool playOnAwake = false) {
    GameObject* go = GameObject::Create("fx");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->Main().playOnAwake = playOnAwake;
    ps->Main().startLifetime = 1.0f;
    ps->Main().startSpeed = 2.0f;
    ps->Emission().rateOverTime = 0.0f;
    go->SetActive(true);
    return ps;
}

TEST(ParticleSystem, HeadlessRunsSimulateWithoutGl) {
    zdtest::TestEngine e(0.02f);  // headless, with the standard systems
    auto* rs = e.Get().GetSystem<RenderSystem>();
    ASSERT_NE(rs, nullptr);
    EXPECT_FALSE(rs->IsRendering());
    ParticleSystem* ps = MakeSystem(true);
    ps->Emission().rateOverTime = 50.0f;
    e.Step(10);  // 0.2 s through every phase, render included
    EXPECT_FALSE(GpuContext::IsCurrent());
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_NEAR(ps->ParticleCount(), 10, 1);
    EXPECT_EQ(rs->LastFrameStats().drawCalls, 0);
}

TEST(ParticleSystem, BurstsLifetimesAndStopping) {
    zdtest::TestEngine e(0.02f, false);
    ParticleSystem* ps = MakeSystem();
    ps->Main().duration = 1.0f;
    ps->Main().looping = false;
    ps->Emission().bursts = {{0.0f, 5, 1, 0.1f}, {0.5f, 3, 2, 0.2f}};
    EXPECT_TRUE(ps->IsStopped());
    ps->Play();
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->ParticleCount(), 5);
    ps->Simulate(0.5f);  // t = 0.6: the second burst fired once
    EXPECT_EQ(ps->ParticleCount(), 8);
    ps->Simulate(0.2f);  // t = 0.8: and again
    EXPECT_EQ(ps->ParticleCount(), 11);
    // The first burst's particles die 1 s after their birth; the cycle ends at 1 s; the system stops
    // once every particle is gone.
    ps->Simulate(0.35f);
    EXPECT_EQ(ps->ParticleCount(), 6);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_FALSE(ps->IsEmitting());
    ps->Simulate(1.0f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsStopped());

    // Stop keeps live particles; stop-and-clear and Clear remove them.
    ps->Play();
    ps->Simulate(0.05f);
    ps->Stop();
    EXPECT_EQ(ps->ParticleCount(), 5);
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 5);  // no new bursts once stopped
    ps->Stop(ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->Emit(4);  // emitting by hand works while stopped
    EXPECT_EQ(ps->ParticleCount(), 4);
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST(ParticleSystem, RateLoopingCapAndPause) {
    zdtest::TestEngine e(0.02f, false);
    ParticleSystem* ps = MakeSystem();
    ps->Main().duration = 0.5f;
    ps->Main().startLifetime = 10.0f;
    ps->Main().maxParticles = 25;
    ps->Emission().rateOverTime = 20.0f;
    ps->Play();
    ps->Simulate(1.0f);  // two loops of 0.5 s at 20 per second
    EXPECT_NEAR(ps->ParticleCount(), 20, 1);
    EXPECT_TRUE(ps->IsEmitting());
    ps->Pause();
    const int paused = ps->ParticleCount();
    ps->Simulate(1.0f);
    EXPECT_EQ(ps->ParticleCount(), paused);
    ps->Play();  // resumes
    ps->Simulate(1.0f);
    EXPECT_EQ(ps->ParticleCount(), 25);  // capped
}

TEST(ParticleSystem, ContentRatesAndCountsBeyondAnyUseAreClamped) {
    zdtest::TestEngine e(0.02f, false);
    for (float rate : {1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(rate);
        ParticleSystem* ps = MakeSystem();
        ps->Main().startLifetime = 100.0f;
        ps->Main().maxParticles = 2000000000;
        ps->Emission().rateOverTime = rate;
        ps->Play();
        ps->Simulate(0.5f);
        ps->Simulate(0.5f);
        EXPECT_LE(ps->ParticleCount(), ParticleSystem::MAX_PARTICLES);
        if (!std::isnan(rate)) EXPECT_GT(ps->ParticleCount(), 0);
        ps->Emit(2000000000);
        EXPECT_LE(ps->ParticleCount(), ParticleSystem::MAX_PARTICLES);
    }
}

TEST(ParticleSystem, SpacesGravityAndShapes) {
    zdtest::TestEngine e(0.02f, false);
    ParticleSystem* ps = MakeSystem();
    ps->Shape().shape = ParticleShape::Box;
    ps->Shape().boxSize = Vector3(0, 0, 0);
    ps->Main().startSpeed = 0.0f;
    ps->Main().gravityModifier = 1.0f;
    ps->GetTransform()->SetPosition({10, 0, 0});
    // World space: particles stay where they were born when the emitter moves, and fall.
    ps->Main().simulationSpace = ParticleSimulationSpace::World;
    ps->Emit(1);
    ps->GetTransform()->SetPosition({20, 0, 0});
    ps->Simulate(0.5f);
    Particle p = ps->Particles()[0];
    EXPECT_NEAR(p.position.x, 10.0f, 1e-4f);
    EXPECT_LT(p.position.y, -1.0f);
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-3f);
    ps->Clear();

    // Shapes: a sphere's particles start within its radius and fly outwards; a cone's fly within its angle.
    ps->Main().gravityModifier = 0.0f;
    ps->Main().simulationSpace = ParticleSimulationSpace::Local;
    ps->Main().startSpeed = 1.0f;
    ps->Shape().shape = ParticleShape::Sphere;
    ps->Shape().radius = 2.0f;
    ps->Emit(100);
    for (const Particle& q : ps->Particles()) {
        EXPECT_LE(q.position.Magnitude(), 2.0f + 1e-4f);
        EXPECT_GT(Vector3::Dot(q.position, q.velocity), 0.0f);
    }
    ps->Clear();
    ps->Shape().shape = ParticleShape::Cone;
    ps->Shape().angle = 20.0f;
    ps->Emit(100);
    for (const Particle& q : ps->Particles()) EXPECT_LE(Vector3::Angle(q.velocity, Vector3::up()), 20.0f + 0.01f);
}

TEST(ParticleSystem, BecomingActiveRestartsAPlayOnAwakeEffect) {
    zdtest::TestEngine e(0.02f, false);
    ParticleSystem* ps = MakeSystem(true);
    ps->Emission().rateOverTime = 100.0f;
    ps->Simulate(0.5f);
    EXPECT_GT(ps->ParticleCount(), 0);
    // A pooled effect is reused by deactivating and activating it again.
    ps->GetGameObject()->SetActive(false);
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->GetGameObject()->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_FLOAT_EQ(ps->Time(), 0.0f);
}

// A burst with given start values, and the particles of every system that shares a material drawn
// as one batch, back to front across the systems.
TEST(ParticleSystem, EmitWithValuesAndOneBatchPerMaterial) {
    zdtest::TestEngine e(0.02f, false);
    GameObject* camGo = GameObject::Create("cam");
    camGo->GetTransform()->SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    ParticleSystem* a = MakeSystem();
    ParticleSystem* b = MakeSystem();
    ParticleSystem* c = MakeSystem();
    a->GetTransform()->SetPosition({5, 0, 0});  // local space: values come in world space all the same
    Material dust(MaterialShader::TransparentUnlit), other(MaterialShader::Additive);
    a->SetSharedMaterial(&dust);
    b->SetSharedMaterial(&dust);
    c->SetSharedMaterial(&other);

    ParticleEmitParams p;
    p.position = {0, 1, 4};
    p.velocity = {0, 2, 0};
    p.color = Color(1, 0, 0, 1);
    p.size = 0.5f;
    p.lifetime = 3.0f;
    a->Emit(p, 3);
    ASSERT_EQ(a->ParticleCount(), 3);
    const Particle& first = a->Particles()[0];
    EXPECT_EQ(a->GetTransform()->TransformPoint(first.position), Vector3(0, 1, 4));
    EXPECT_EQ(first.startColor, Color(1, 0, 0, 1));
    EXPECT_EQ(first.startSize, 0.5f);
    EXPECT_EQ(first.lifetime, 3.0f);
    p.position = {0, 0, 0};
    p.velocitySpread = 1.0f;
    b->Emit(p, 2);
    EXPECT_NE(b->Particles()[0].velocity, b->Particles()[1].velocity);
    c->Emit(p, 4);
    // The cap holds for bursts too.
    b->Main().maxParticles = 5;
    b->Emit(p, 100);
    EXPECT_EQ(b->ParticleCount(), 5);

    CameraFrame f;
    RenderSystem::BuildCameraFrame(*cam, 540, 960, SunState{}, ShadowSettings{}, f);
    ASSERT_EQ(f.particleBatches.size(), 2u);
    EXPECT_EQ(f.transparent.size(), 2u);
    const ParticleBatch* shared = f.particleBatches[0].material == &other ? &f.particleBatches[1] : &f.particleBatches[0];
    EXPECT_EQ(shared->count, 8u);  // a's 3 and b's 5
    // Back to front: a's particles (4 m further away) come first.
    for (uint32_t i = 0; i < shared->count; ++i) {
        const ParticleInstance& pi = f.particles[shared->first + i];
        EXPECT_EQ(pi.center[2] > 3.0f, i < 3) << i;
    }
    EXPECT_EQ(f.particles[shared->first].color, Color32(255, 0, 0, 255));
    EXPECT_EQ(f.particles[shared->first].size, 0.5f);
}

}  // namespace
