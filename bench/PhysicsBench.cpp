// The PhysicsDemo scene through the engine against the same scene written directly on Bullet, in
// the same process. Each run is 1500 steps of 0.02 s; the figures are wall-clock milliseconds per step.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <vector>

#include "engine/base/Log.h"
#include "engine/physics/PhysicsDemo.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Time.h"

namespace {

// 1500 steps of 0.02 s are 30 s of simulated time, in which a sphere driven at 6 units a second
// covers about 180 units.
constexpr int STEPS = 1500;
constexpr float DT = 0.02f;

// One run's step times with the scene's end state beside them, so that a raw and an engine run can
// be checked for having done similar work before their times are compared.
struct RunResult {
    std::vector<double> ms;
    int released = 0;
    int asleep = 0;
    float sphereX = 0;
    // Needs at least one sample: with none this is 0/0, a NaN.
    double Mean() const { return std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size()); }
    // Sorts a copy, so ms keeps its step order, and picks the nearest rank without interpolating.
    // With 1500 samples, q = 0.5 gives 749.5 + 0.5, index 750, and q = 0.99 gives 1484.51, cut to
    // index 1484. The min keeps q = 1 on the last element. The list must not be empty.
    double Percentile(double q) const {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v[size_t(std::min<double>(double(v.size() - 1), q * double(v.size() - 1) + 0.5))];
    }
};

// The scene as a Bullet programmer would write it: kinematic blocks left to fall asleep, groups and
// masks for who collides with whom, a contact test for the sphere's reach, motion states for poses.
class RawDemo {
public:
    // Bits for Bullet's filter, which lets two bodies collide when each one's mask holds the
    // other's group. The sphere's mask names GROUND but the ground's names DEBRIS alone, so the
    // sphere meets nothing in the simulation itself and reaches the blocks through the contact
    // test in Step.
    enum Group : int { GROUND = 1, WALL_BLOCK = 2, DEBRIS = 4, SPHERE = 8 };

    // With sphereMoves false, Step neither drives the sphere nor releases blocks. keepBlocksAwake
    // stops the wall blocks from being deactivated.
    explicit RawDemo(const eng::PhysicsDemoConfig& c, bool sphereMoves = true, bool keepBlocksAwake = false)
        : moves(sphereMoves) {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        world->setGravity(btVector3(0, -9.8f, 0));

        // Half a unit thick on each side of y = -0.5, so the ground's top face lies at y = 0.
        AddBody(&groundShape, btVector3(0, -0.5f, 0), 0, GROUND, DEBRIS);
        btVector3 zero(0, 0, 0);
        for (const eng::PhysicsDemoWall& w : eng::PhysicsDemoLayout(c))
            for (int a = 0; a < c.depth; ++a)
                for (int b = 0; b < c.height; ++b)
                    for (int k = 0; k < c.width; ++k) {
                        // Blocks are 0.5 cubes placed by their centres: b = 0 sits at y = 0.25,
                        // resting on the ground, and k is centred on the wall's zOffset. A width
                        // of 8 puts the centres from -1.75 to 1.75 around it.
                        btVector3 p(w.x0 + (a + 0.5f) * 0.5f, (b + 0.5f) * 0.5f,
                                    w.zOffset + (k + 0.5f - c.width * 0.5f) * 0.5f);
                        btRigidBody* rb = AddBody(&blockShape, p, 0, WALL_BLOCK, DEBRIS, true);
                        // Damping has no effect on a kinematic block; it starts to count once
                        // Release makes the block dynamic.
                        rb->setDamping(0.1f, 0.1f);
                        if (keepBlocksAwake) rb->setActivationState(DISABLE_DEACTIVATION);
                    }
        sphere = AddBody(&sphereShape, btVector3(0, 1.5f, 0), 50, SPHERE, GROUND);
        // AddBody has already put the sphere in the world, which gave it the world's gravity. The
        // flag stops the world from applying it again later, and the zero gravity below clears
        // what was already set.
        sphere->setFlags(sphere->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        sphere->setGravity(btVector3(0, 0, 0));
        // Movement is limited to the x axis and rotation is locked, so the sphere keeps its height
        // of 1.5.
        sphere->setLinearFactor(btVector3(1, 0, 0));
        sphere->setAngularFactor(btVector3(0, 0, 0));
        sphere->setActivationState(DISABLE_DEACTIVATION);
        query.setCollisionShape(&queryShape);
    }
    // The bodies are declared after the world and so are destroyed before it; taking them out
    // first keeps the world from holding pointers to dead bodies.
    ~RawDemo() {
        for (auto& b : bodies) world->removeRigidBody(b.get());
    }

    // One step: set the speed, find the blocks within reach, release them, then simulate, so that
    // freshly released blocks already fall in this same step.
    void Step() {
        if (!moves) {
            // Zero substeps makes Bullet advance by exactly DT in one step, with no internal
            // accumulator or interpolation.
            world->stepSimulation(DT, 0);
            return;
        }
        // Set again on every step, which holds the speed constant at 0.12 units a step.
        sphere->setLinearVelocity(btVector3(6, 0, 0));
        query.setWorldTransform(sphere->getWorldTransform());
        struct Reach : btCollisionWorld::ContactResultCallback {
            std::vector<btRigidBody*> hits;
            // This replaces the usual group and mask test for the query. Released blocks have
            // moved to DEBRIS, so they are passed over here.
            bool needsCollision(btBroadphaseProxy* p) const override {
                return p->m_collisionFilterGroup & WALL_BLOCK;
            }
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                     const btCollisionObjectWrapper* w1, int, int) override {
                // Contact points can be reported while the shapes are still slightly apart; a
                // positive distance means no touch yet.
                if (cp.getDistance() > 0) return 0;
                // Bullet may hand over the pair in either order, so the query is recognised by its
                // shape and the other object is taken.
                const btCollisionObject* o = w0->getCollisionObject()->getCollisionShape() == query
                                                 ? w1->getCollisionObject()
                                                 : w0->getCollisionObject();
                auto* rb = const_cast<btRigidBody*>(btRigidBody::upcast(o));
                // One block can yield several contact points. The search keeps it in the list
                // once, since a second Release would also count it twice.
                if (rb && rb->isKinematicObject() && std::find(hits.begin(), hits.end(), rb) == hits.end())
                    hits.push_back(rb);
                return 0;
            }
            const btCollisionShape* query = nullptr;
        } reach;
        reach.query = &queryShape;
        world->contactTest(&query, reach);
        // Releasing takes bodies out of the world and puts them back, so it waits until the
        // contact test has finished walking the broadphase.
        for (btRigidBody* rb : reach.hits) Release(rb);
        world->stepSimulation(DT, 0);
    }

    // Leaves ms empty; RunRaw fills it in from its own timings.
    RunResult Finish() const {
        RunResult r;
        r.released = int(released.size());
        for (btRigidBody* rb : released)
            if (rb->getActivationState() == ISLAND_SLEEPING) ++r.asleep;
        r.sphereX = sphere->getWorldTransform().getOrigin().x();
        return r;
    }

private:
    // The motion state and the body are owned by the two vectors, and the returned pointer stays
    // valid as they grow because each element is a separate allocation. Mass 0 makes a body that
    // forces do not move, and its inertia stays zero.
    btRigidBody* AddBody(btCollisionShape* shape, const btVector3& p, float mass, int group, int mask,
                         bool kinematic = false) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        states.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), p)));
        btRigidBody::btRigidBodyConstructionInfo info(mass, states.back().get(), shape, inertia);
        info.m_friction = 1;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* rb = bodies.back().get();
        // Set before the body is added, so that the world takes it in as kinematic from the start.
        if (kinematic)
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        world->addRigidBody(rb, group, mask);
        return rb;
    }

    // Turns a kinematic wall block into a dynamic one of mass 1. It must leave the world and be
    // added again, because the world sorts bodies and stores their group and mask on adding; that
    // is also when the block receives gravity.
    void Release(btRigidBody* rb) {
        world->removeRigidBody(rb);
        rb->setCollisionFlags(rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia;
        blockShape.calculateLocalInertia(1, inertia);
        rb->setMassProps(1, inertia);
        // The world-space inertia is derived from the local one that setMassProps has just
        // changed, so it is refreshed after it.
        rb->updateInertiaTensor();
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        world->addRigidBody(rb, DEBRIS, GROUND | WALL_BLOCK | DEBRIS);
        // A resting block may be marked as sleeping, and it would hang in place if it were not
        // woken.
        rb->activate(true);
        released.push_back(rb);
    }

    btDefaultCollisionConfiguration config;
    // Members are destroyed in reverse order, so the world goes before the dispatcher, broadphase
    // and solver it uses, and the bodies go before their motion states and shapes.
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape groundShape{btVector3(500, 0.5f, 500)};
    btBoxShape blockShape{btVector3(0.25f, 0.25f, 0.25f)};
    btSphereShape sphereShape{1.0f};
    // Slightly larger than the sphere's radius of 1, so blocks are released just before the sphere
    // would touch them.
    btSphereShape queryShape{1.05f};
    btCollisionObject query;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> released;
    btRigidBody* sphere = nullptr;
    bool moves = true;
};

RunResult RunRaw(const eng::PhysicsDemoConfig& c) {
    RawDemo demo(c);
    RunResult r;
    r.ms.reserve(STEPS);
    for (int i = 0; i < STEPS; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        demo.Step();
        // The clock is read before push_back runs, so storing the sample is not part of the
        // measured step.
        r.ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    RunResult f = demo.Finish();
    f.ms = std::move(r.ms);
    return f;
}

// The whole engine frame is timed (one fixed step per frame), so its figure includes the frame loop.
RunResult RunEngine(const eng::PhysicsDemoConfig& c) {
    eng::EngineConfig config;
    config.headless = true;
    eng::Engine engine(config);
    eng::PhysicsLayers::ResetToDefaults();
    eng::PhysicsDemoDriver* driver = eng::BuildPhysicsDemo(c);
    eng::Ref<eng::PhysicsDemoDriver> ref(driver);
    RunResult r;
    r.ms.reserve(STEPS);
    for (int i = 0; i < STEPS; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame(DT);
        r.ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    r.released = ref->m_released;
    // A null entry in the released list counts as not asleep.
    for (const auto& b : ref->m_releasedBodies)
        if (b && b->IsSleeping()) ++r.asleep;
    r.sphereX = ref->m_sphere ? ref->m_sphere->Position().x : 0.0f;
    engine.Shutdown();
    return r;
}

// The same town with the sphere standing still: after the first seconds everything rests.
constexpr int REST_FROM = 150, REST_TO = 400;

// Steps 0 to 149 let the scene settle for 3 s untimed; the 250 steps from 150 to 399 are summed
// and averaged.
void BM_TownAtRest(benchmark::State& state) {
    eng::Log::SetEchoToStderr(false);
    eng::PhysicsDemoConfig c;
    c.width = 25;
    c.height = 10;
    c.depth = 4;
    int mode = int(state.range(0));  // 0 engine, 1 raw Bullet, 2 raw Bullet with the blocks kept awake
    double total = 0;
    for (auto _ : state) {
        total = 0;
        if (mode == 0) {
            eng::EngineConfig config;
            config.headless = true;
            eng::Engine engine(config);
            eng::PhysicsLayers::ResetToDefaults();
            // The driver is switched off, the counterpart of sphereMoves = false in the raw scene.
            eng::BuildPhysicsDemo(c)->SetEnabled(false);
            for (int i = 0; i < REST_TO; ++i) {
                auto t0 = std::chrono::steady_clock::now();
                engine.Frame(DT);
                if (i >= REST_FROM)
                    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                                 .count();
            }
            engine.Shutdown();
        } else {
            RawDemo demo(c, false, mode == 2);
            for (int i = 0; i < REST_TO; ++i) {
                auto t0 = std::chrono::steady_clock::now();
                demo.Step();
                if (i >= REST_FROM)
                    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                                 .count();
            }
        }
    }
    state.counters["step_ms"] = total / (REST_TO - REST_FROM);
    state.SetLabel(mode == 0 ? "engine" : (mode == 1 ? "raw Bullet" : "raw Bullet, blocks kept awake"));
}

// Raw and engine runs alternate, three of each, so that load from elsewhere on the machine hits both;
// each side's best run is compared.
constexpr int REPEATS = 3;

void BM_PhysicsDemo(benchmark::State& state) {
    eng::Log::SetEchoToStderr(false);
    eng::PhysicsDemoConfig c;
    c.walls = 20;
    c.width = int(state.range(0));
    c.height = int(state.range(1));
    c.depth = int(state.range(2));
    RunResult raw, eng;
    for (auto _ : state) {
        for (int r = 0; r < REPEATS; ++r) {
            RunResult a = RunRaw(c);
            RunResult b = RunEngine(c);
            // The first repeat is always taken: raw starts without samples, its mean is NaN, and
            // no comparison with that would be true. The whole result is moved, so percentiles and
            // counts come from the same run as the best mean.
            if (r == 0 || a.Mean() < raw.Mean()) raw = std::move(a);
            if (r == 0 || b.Mean() < eng.Mean()) eng = std::move(b);
        }
    }
    // 20 walls of 8 x 8 x 4 make 5120 blocks, and 20 of 25 x 10 x 4 make 20,000.
    state.counters["blocks"] = double(c.walls * c.width * c.height * c.depth);
    state.counters["raw_mean_ms"] = raw.Mean();
    state.counters["engine_mean_ms"] = eng.Mean();
    // Above 1 the engine's frame costs more than the bare Bullet step.
    state.counters["ratio_mean"] = eng.Mean() / raw.Mean();
    state.counters["raw_median_ms"] = raw.Percentile(0.5);
    state.counters["engine_median_ms"] = eng.Percentile(0.5);
    state.counters["ratio_median"] = eng.Percentile(0.5) / raw.Percentile(0.5);
    state.counters["raw_p99_ms"] = raw.Percentile(0.99);
    state.counters["engine_p99_ms"] = eng.Percentile(0.99);
    state.counters["raw_released"] = raw.released;
    state.counters["engine_released"] = eng.released;
    state.counters["raw_asleep"] = raw.asleep;
    state.counters["engine_asleep"] = eng.asleep;
}

}  // namespace

BENCHMARK(BM_TownAtRest)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);
// The arguments are width, height and depth. One iteration is enough because the repeats are
// inside; the library's own time also includes building the scenes, so the per-step figures are in
// the counters.
BENCHMARK(BM_PhysicsDemo)->Args({8, 8, 4})->Args({25, 10, 4})->Iterations(1)->Unit(benchmark::kSecond);
