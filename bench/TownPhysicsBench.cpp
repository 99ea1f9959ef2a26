// A town of 20,000 kinematic wall blocks of 0.5 m copied from a template, through the engine, against
// the same town written directly on Bullet the obvious way. Figures are wall-clock milliseconds:
//   release: 4,000 blocks of ten walls set free in one step, then the steps that follow (the engine on
//   one and on four physics threads, raw Bullet on one);
//   move: the parent of all 20,000 moved once, then the steps until the town rests again (raw Bullet
//   both as it comes, refreshing the bounds of every kinematic body every step, and with that turned
//   off so that, like the engine's, its resting town costs little);
//   rest: the physics step of the untouched town.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <numeric>
#include <vector>

#include "engine/base/Log.h"
#include "engine/content/Instantiate.h"
#include "engine/object/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsThreads.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"

namespace {

constexpr float DT = 0.02f;
constexpr float BLOCK = 0.5f;
// 50 walls of 20 x 20 blocks, one block thick, 3 m apart.
constexpr int WALLS = 50, WIDE = 20, HIGH = 20;
constexpr int BLOCKS = WALLS * WIDE * HIGH;
constexpr int RELEASED_WALLS = 10;  // 4,000 blocks
constexpr int FOLLOWING = 10;       // steps after the release that are averaged
constexpr int SETTLE = 40;          // steps after a move that are looked at

eng::Vector3 BlockPosition(int wall, int x, int y) {
    return {float(wall) * 3.0f, (float(y) + 0.5f) * BLOCK, (float(x) + 0.5f - WIDE * 0.5f) * BLOCK};
}

double Ms(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// ---------------------------------------------------------------- engine

struct EngineTown {
    eng::Engine engine{[] {
        eng::EngineConfig c;
        c.headless = true;
        return c;
    }()};
    eng::GameObject* town = nullptr;
    std::vector<eng::Rigidbody*> blocks;

    explicit EngineTown(int walls = WALLS) {
        eng::PhysicsLayers::ResetToDefaults();
        eng::GameObject* ground = eng::GameObject::Create("Ground");
        ground->GetTransform()->SetPosition({75, -0.5f, 0});
        ground->AddComponent<eng::BoxCollider>()->SetSize({400, 1, 400});
        eng::GameObject* tmpl = eng::GameObject::Create("Block");
        tmpl->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
        tmpl->AddComponent<eng::BoxCollider>()->SetSize({BLOCK, BLOCK, BLOCK});
        tmpl->SetActive(false);
        town = eng::GameObject::Create("Town");
        blocks.reserve(size_t(walls * WIDE * HIGH));
        for (int w = 0; w < walls; ++w)
            for (int y = 0; y < HIGH; ++y)
                for (int x = 0; x < WIDE; ++x) {
                    eng::GameObject* b = eng::Instantiate(tmpl, town->GetTransform(), false);
                    b->GetTransform()->SetLocalPosition(BlockPosition(w, x, y));
                    b->SetActive(true);
                    blocks.push_back(b->GetComponent<eng::Rigidbody>());
                }
        eng::Object::Destroy(tmpl);
        for (int i = 0; i < 40; ++i) engine.Frame(DT);  // everything at rest
    }
    ~EngineTown() { engine.Shutdown(); }
    double Step() {
        engine.Frame(DT);
        return eng::PhysicsSystem::Get()->LastStepMs();
    }
    // The step's critical path in CPU time: the stepping thread's own time outside the shared loops,
    // plus each loop's busiest thread (what the step would take with a core for each thread).
    double CriticalCpuMs(const eng::PhysicsThreads::LoopCosts& before) const {
        eng::PhysicsThreads::LoopCosts after = eng::PhysicsThreads::Costs();
        return eng::PhysicsSystem::Get()->LastStepCpuMs() - (after.callerMs - before.callerMs) +
               (after.busiestMs - before.busiestMs);
    }
};

// ---------------------------------------------------------------- raw Bullet

struct RawTown {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape groundShape{btVector3(200, 0.5f, 200)};
    btBoxShape blockShape{btVector3(BLOCK / 2, BLOCK / 2, BLOCK / 2)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<btRigidBody> ground;
    std::vector<btTransform> home;

    // quietRest: bounds of bodies asleep are not refreshed every step (Bullet's default does), so
    // that a resting town costs little per step.
    explicit RawTown(bool quietRest = false) {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        world->setForceUpdateAllAabbs(!quietRest);
        world->setGravity(btVector3(0, -9.81f, 0));
        btRigidBody::btRigidBodyConstructionInfo gi(0, nullptr, &groundShape);
        gi.m_startWorldTransform.setOrigin(btVector3(75, -0.5f, 0));
        ground = std::make_unique<btRigidBody>(gi);
        world->addRigidBody(ground.get());
        for (int w = 0; w < WALLS; ++w)
            for (int y = 0; y < HIGH; ++y)
                for (int x = 0; x < WIDE; ++x) {
                    eng::Vector3 p = BlockPosition(w, x, y);
                    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &blockShape);
                    info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
                    auto rb = std::make_unique<btRigidBody>(info);
                    rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                    world->addRigidBody(rb.get());
                    home.push_back(info.m_startWorldTransform);
                    bodies.push_back(std::move(rb));
                }
        for (int i = 0; i < 40; ++i) world->stepSimulation(DT, 0);
    }
    ~RawTown() {
        for (auto& b : bodies) world->removeRigidBody(b.get());
        world->removeRigidBody(ground.get());
    }
    double Step() {
        auto t0 = std::chrono::steady_clock::now();
        double cpu0 = ThreadCpuMs();
        world->stepSimulation(DT, 0);
        lastCpuMs = ThreadCpuMs() - cpu0;
        return Ms(t0);
    }
    double lastCpuMs = 0;
    // Remove, change, add back.
    void Release(btRigidBody* rb) {
        world->removeRigidBody(rb);
        rb->setCollisionFlags(rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia;
        blockShape.calculateLocalInertia(1, inertia);
        rb->setMassProps(1, inertia);
        rb->updateInertiaTensor();
        world->addRigidBody(rb);
        rb->activate(true);
    }
};

double Mean(const std::vector<double>& v) {
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
}

// Rows: raw Bullet on one thread (the baseline), then the engine on one, four (the stepping thread and
// three workers) and five physics threads (four workers beside the stepping thread). Each row keeps the best of three runs, as other work on the
// machine only ever slows a run. following_step_ms is wall-clock time; following_cpu_ms the step's
// critical path in CPU time (for the engine: the stepping thread outside the shared loops plus each
// loop's busiest thread; for raw Bullet its thread's time), which a machine shared with other work
// does not inflate. *_vs_raw: the engine's following steps over the baseline's.
void BM_TownRelease(benchmark::State& state) {
    eng::Log::SetEchoToStderr(false);
    static double rawFollowing = 0, rawFollowingCpu = 0;
    constexpr int RUNS = 3;
    bool raw = state.range(0) == 1;
    int threads = int(state.range(1));
    eng::PhysicsThreads::SetCount(threads);
    double release = 0, calls = 0, following = 0, followingCpu = 0;
    std::vector<double> after, afterCpu;
    eng::PhysicsThreads::SetMeasuring(true);
    for (auto _ : state) {
        for (int run = 0; run < RUNS; ++run) {
            after.clear();
            afterCpu.clear();
            double rel = 0, c = 0;
            if (raw) {
                RawTown t;
                auto t0 = std::chrono::steady_clock::now();
                for (int i = 0; i < RELEASED_WALLS * WIDE * HIGH; ++i) t.Release(t.bodies[size_t(i)].get());
                t.world->stepSimulation(DT, 0);
                rel = Ms(t0);
                for (int i = 0; i < FOLLOWING; ++i) {
                    after.push_back(t.Step());
                    afterCpu.push_back(t.lastCpuMs);
                }
            } else {
                EngineTown t;
                auto t0 = std::chrono::steady_clock::now();
                for (int i = 0; i < RELEASED_WALLS * WIDE * HIGH; ++i) t.blocks[size_t(i)]->SetIsKinematic(false);
                c = Ms(t0);
                t.Step();
                rel = Ms(t0);
                for (int i = 0; i < FOLLOWING; ++i) {
                    eng::PhysicsThreads::LoopCosts before = eng::PhysicsThreads::Costs();
                    after.push_back(t.Step());
                    afterCpu.push_back(t.CriticalCpuMs(before));
                }
            }
            if (run == 0 || Mean(after) < following) {
                following = Mean(after);
                release = rel;
                calls = c;
            }
            if (run == 0 || Mean(afterCpu) < followingCpu) followingCpu = Mean(afterCpu);
        }
    }
    eng::PhysicsThreads::SetMeasuring(false);
    if (raw) {
        rawFollowing = following;
        rawFollowingCpu = followingCpu;
    }
    state.counters["released"] = RELEASED_WALLS * WIDE * HIGH;
    state.counters["release_step_ms"] = release;
    if (!raw) state.counters["of_which_calls_ms"] = calls;
    state.counters["following_step_ms"] = following;
    state.counters["ratio"] = release / std::max(following, 1e-9);
    state.counters["threads"] = threads;
    state.counters["following_cpu_ms"] = followingCpu;
    if (!raw && rawFollowing > 0) state.counters["following_vs_raw"] = following / rawFollowing;
    if (!raw && rawFollowingCpu > 0) state.counters["following_cpu_vs_raw"] = followingCpu / rawFollowingCpu;
    state.SetLabel(raw ? "raw Bullet: remove, change, add back" : "engine");
    eng::PhysicsThreads::SetCount(eng::PhysicsThreads::DefaultCount());
}

void BM_TownMoveParent(benchmark::State& state) {
    eng::Log::SetEchoToStderr(false);
    int mode = int(state.range(0));  // 0 engine, 1 raw Bullet, 2 raw Bullet with quiet rest
    bool raw = mode != 0;
    double moved = 0, rest = 0, worst = 0;
    int settledAfter = -1;
    for (auto _ : state) {
        std::vector<double> steps;
        if (raw) {
            RawTown t(mode == 2);
            for (int i = 0; i < 20; ++i) rest += t.Step() / 20;
            auto t0 = std::chrono::steady_clock::now();
            for (size_t i = 0; i < t.bodies.size(); ++i) {
                btTransform tr = t.home[i];
                tr.setOrigin(tr.getOrigin() + btVector3(0, 0, 0.05f));
                t.bodies[i]->setWorldTransform(tr);
                t.bodies[i]->activate(true);
            }
            t.world->stepSimulation(DT, 0);
            moved = Ms(t0);
            for (int i = 0; i < SETTLE; ++i) steps.push_back(t.Step());
        } else {
            EngineTown t;
            for (int i = 0; i < 20; ++i) rest += t.Step() / 20;
            auto t0 = std::chrono::steady_clock::now();
            t.town->GetTransform()->SetPosition({0, 0, 0.05f});
            t.Step();
            moved = Ms(t0);
            for (int i = 0; i < SETTLE; ++i) steps.push_back(t.Step());
        }
        worst = *std::max_element(steps.begin(), steps.end());
        for (int i = 0; i < SETTLE && settledAfter < 0; ++i) {
            bool quiet = true;
            for (int k = i; k < SETTLE && quiet; ++k) quiet = steps[size_t(k)] <= std::max(4 * rest, 0.05);
            if (quiet) settledAfter = i + 1;
        }
    }
    state.counters["move_step_ms"] = moved;
    state.counters["worst_later_step_ms"] = worst;
    state.counters["rest_step_ms"] = rest;
    if (!raw) state.counters["steps_to_rest"] = settledAfter;
    state.SetLabel(mode == 0   ? "engine: the town's parent moved"
                   : mode == 1 ? "raw Bullet: 20,000 kinematic bodies moved"
                               : "raw Bullet, quiet rest: 20,000 kinematic bodies moved");
}

// At two sizes: the step must not grow with the resting blocks.
void BM_TownAtRestStep(benchmark::State& state) {
    eng::Log::SetEchoToStderr(false);
    int walls = int(state.range(0));
    double mean = 0, worst = 0;
    for (auto _ : state) {
        EngineTown t(walls);
        for (int i = 0; i < 150; ++i) t.Step();  // the broadphase's tidying after the town settled
        std::vector<double> steps;
        for (int i = 0; i < 300; ++i) steps.push_back(t.Step());
        mean = Mean(steps);
        worst = *std::max_element(steps.begin(), steps.end());
    }
    state.counters["blocks"] = walls * WIDE * HIGH;
    state.counters["step_ms"] = mean;
    state.counters["worst_step_ms"] = worst;
}

// 4,000 blocks destroyed in one frame, once resting and once as rubble lying on the ground after a
// release: the frame that destroys them (objects go at its end) and the next one, whose physics step
// takes them out of Bullet; raw Bullet removing as many and stepping.
void BM_TownDestroy(benchmark::State& state) {
    eng::Log::SetEchoToStderr(false);
    int mode = int(state.range(0));  // 0 engine resting, 1 engine rubble, 2 raw resting, 3 raw rubble
    const int n = RELEASED_WALLS * WIDE * HIGH;
    double ms = 0, physics = 0;
    for (auto _ : state) {
        if (mode < 2) {
            EngineTown t;
            if (mode == 1) {
                for (int i = 0; i < n; ++i) t.blocks[size_t(i)]->SetIsKinematic(false);
                for (int i = 0; i < 50; ++i) t.Step();
            }
            auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < n; ++i) eng::Object::Destroy(t.blocks[size_t(i)]->GetGameObject());
            t.Step();
            physics = t.Step();
            ms = Ms(t0);
        } else {
            RawTown t;
            if (mode == 3) {
                for (int i = 0; i < n; ++i) t.Release(t.bodies[size_t(i)].get());
                for (int i = 0; i < 50; ++i) t.Step();
            }
            auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < n; ++i) t.world->removeRigidBody(t.bodies[size_t(i)].get());
            t.world->stepSimulation(DT, 0);
            ms = Ms(t0);
            for (int i = 0; i < n; ++i) t.world->addRigidBody(t.bodies[size_t(i)].get());  // for teardown
        }
    }
    state.counters["destroyed"] = n;
    state.counters["total_ms"] = ms;
    if (mode < 2) state.counters["of_which_removal_step_ms"] = physics;
    const char* labels[] = {"engine, resting blocks", "engine, rubble", "raw Bullet, resting blocks",
                            "raw Bullet, rubble"};
    state.SetLabel(labels[mode]);
}

// One kinematic body whose 20,000 child colliders make its shape: its root re-parented (the world
// pose kept), then the step; and one child moved on it, then the step.
void BM_WallReparent(benchmark::State& state) {
    eng::Log::SetEchoToStderr(false);
    double reparent = 0, childMove = 0;
    for (auto _ : state) {
        eng::EngineConfig c;
        c.headless = true;
        eng::Engine engine(c);
        eng::PhysicsLayers::ResetToDefaults();
        eng::GameObject* street = eng::GameObject::Create("Street");
        eng::GameObject* wall = eng::GameObject::Create("Wall");
        wall->AddComponent<eng::Rigidbody>()->SetIsKinematic(true);
        std::vector<eng::GameObject*> blocks;
        for (int w = 0; w < WALLS; ++w)
            for (int y = 0; y < HIGH; ++y)
                for (int x = 0; x < WIDE; ++x) {
                    eng::GameObject* b = eng::GameObject::Create("Block", wall->GetTransform());
                    b->GetTransform()->SetLocalPosition(BlockPosition(w, x, y));
                    b->AddComponent<eng::BoxCollider>()->SetSize({BLOCK, BLOCK, BLOCK});
                    blocks.push_back(b);
                }
        for (int i = 0; i < 40; ++i) engine.Frame(DT);
        auto t0 = std::chrono::steady_clock::now();
        wall->GetTransform()->SetParent(street->GetTransform(), true);
        engine.Frame(DT);
        reparent = Ms(t0);
        for (int i = 0; i < 5; ++i) engine.Frame(DT);
        t0 = std::chrono::steady_clock::now();
        blocks[123]->GetTransform()->SetLocalPosition(BlockPosition(2, 3, HIGH + 2));
        engine.Frame(DT);
        childMove = Ms(t0);
        engine.Shutdown();
    }
    state.counters["colliders"] = BLOCKS;
    state.counters["reparent_step_ms"] = reparent;
    state.counters["child_move_step_ms"] = childMove;
}

}  // namespace

BENCHMARK(BM_TownDestroy)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_WallReparent)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TownRelease)->Args({1, 1})->Args({0, 1})->Args({0, 4})->Args({0, 5})->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TownMoveParent)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_TownAtRestStep)->Arg(12)->Arg(WALLS)->Iterations(1)->Unit(benchmark::kSecond);
