/*
 * Builds a benchmark scene of block walls in front of a moving sphere and measures what each
 * physics step costs. The command-line options are turned into a config, the config into a wall
 * layout, and the layout into game objects under one root that carries the driver. Each fixed step
 * the driver pushes the sphere and turns the blocks near it dynamic, then its frame update adds
 * the physics time to its own and stores one sample. The report provider reads those samples and
 * the released bodies back from the driver.
 */
#include "engine/physics/PhysicsDemo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>

#include "engine/base/Log.h"
#include "engine/object/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/CodeScenes.h"
#include "engine/runtime/CommandLine.h"
#include "engine/runtime/RunReport.h"
#include "engine/base/Time.h"

namespace eng {

namespace {

constexpr float BLOCK = 0.5f;
constexpr float REACH = 0.05f;
constexpr float SPHERE_SPEED = 6.0f;
// Used only to derive the time scale, so it has to equal the engine's fixed step for frames and
// steps to stay one to one.
constexpr float STEP = 0.02f;

std::string CheckWalls(const std::string& v) {
    long long n = 0;
    if (!CommandLine::ToInt(v, n) || n < 0 || n > 10000) return "needs a whole number in 0..10000";
    return {};
}

std::string CheckSize(const std::string& v) {
    PhysicsDemoConfig c;
    if (!ParsePhysicsDemoSize(v, c)) return "needs WxHxD with whole numbers in 1..1000";
    return {};
}

const bool s_flags = [] {
    CommandLine::Define("demo-walls", true, "PhysicsDemo: number of walls (default 20)", "N", CheckWalls);
    CommandLine::Define("demo-size", true, "PhysicsDemo: blocks per wall, along z, up and along x (default 8x8x4)",
                        "WxHxD", CheckSize);
    return true;
}();

// Nearest rank on a sorted copy, which is why the vector is taken by value. With 10 samples and q
// 0.5 the index is 0.5 * 9 + 0.5 = 5, the sixth smallest.
double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = size_t(std::min<double>(double(v.size() - 1), q * double(v.size() - 1) + 0.5));
    return v[i];
}

void BuildFromCommandLine() {
    PhysicsDemoConfig config;
    if (auto v = CommandLine::Get("demo-walls")) {
        long long n = 0;
        // The same limits as CheckWalls; change both together. A bad value returns before any
        // object is created.
        if (!CommandLine::ToInt(*v, n) || n < 0 || n > 10000) {
            Log::Error("PhysicsDemo: --demo-walls needs a whole number in 0..10000, not '" + *v + "'");
            Application::Quit();
            return;
        }
        config.walls = int(n);
    }
    if (auto v = CommandLine::Get("demo-size")) {
        if (!ParsePhysicsDemoSize(*v, config)) {
            Log::Error("PhysicsDemo: --demo-size needs WxHxD with whole numbers of at least 1, not '" + *v +
                       "'");
            Application::Quit();
            return;
        }
    }
    // The scene runs one 0.02 s step per frame: when frames last another fixed time (headless runs
    // default to 1/60 s), game time is scaled to match.
    double frame = 0;
    if (auto v = CommandLine::Get("fixed-dt"))
        CommandLine::ToFloat(*v, frame);
    else if (Application::IsHeadless())
        frame = 1.0 / 60.0;
    // At 1/60 s per frame the scale is 0.02 * 60 = 1.2, so each frame advances game time by 0.02
    // s. With no known frame length the scale is left alone.
    if (frame > 0) Time::SetTimeScale(float(STEP / frame));

    Ref<PhysicsDemoDriver> driver = BuildPhysicsDemo(config);
    // The provider runs after this function has returned, so it holds a Ref and looks the driver
    // up again each time.
    RunReport::AddProvider([driver] {
        PhysicsDemoDriver* d = driver.Get();
        PhysicsSystem* s = PhysicsSystem::Get();
        if (!d || !s) return;
        int asleep = 0;
        for (const Ref<Rigidbody>& r : d->m_releasedBodies)
            if (Rigidbody* rb = r.Get(); rb && rb->IsSleeping()) ++asleep;
        RunReport::Set("bodies", int64_t(s->World().BodyCount()));
        RunReport::Set("released", d->m_released);
        RunReport::Set("asleep", asleep);
        Rigidbody* sphere = d->m_sphere.Get();
        RunReport::Set("sphere_x", double(sphere ? sphere->Position().x : 0.0f));
        const std::vector<double>& ms = d->m_stepMs;
        double mean = ms.empty() ? 0 : std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
        char json[160];
        std::snprintf(json, sizeof json, "{\"mean\": %.4f, \"median\": %.4f, \"p99\": %.4f, \"steps\": %zu}",
                      mean, Percentile(ms, 0.5), Percentile(ms, 0.99), ms.size());
        RunReport::SetJson("physics_ms", json);
    });
}

}  // namespace

void RegisterPhysicsDemo() {
    CodeScenes::Register("PhysicsDemo", BuildFromCommandLine);
}

bool ParsePhysicsDemoSize(const std::string& text, PhysicsDemoConfig& config) {
    std::vector<int> size;
    if (!CommandLine::ToDimensions(text, 3, size)) return false;
    const int w = size[0], h = size[1], d = size[2];
    if (w < 1 || h < 1 || d < 1 || w > 1000 || h > 1000 || d > 1000) return false;
    // Written only once all three numbers have passed, so a failed parse leaves the config as it
    // was.
    config.width = w;
    config.height = h;
    config.depth = d;
    return true;
}

std::vector<PhysicsDemoWall> PhysicsDemoLayout(const PhysicsDemoConfig& c) {
    uint32_t rng = 1;
    auto next = [&rng] {
        // Unsigned wrap-around is the modulus, and dividing by 2^32 gives a value in [0, 1). The
        // fixed seed makes every run lay out the same walls.
        rng = rng * 1664525u + 1013904223u;
        return double(rng) / 4294967296.0;
    };
    std::vector<PhysicsDemoWall> walls;
    float x0 = 5;
    for (int i = 0; i < c.walls; ++i) {
        PhysicsDemoWall w;
        w.x0 = x0;
        // For width 8 the factor is 1, so the offset stays within 0.5 m; up to width 6 it is 0.
        // The number is drawn either way, which keeps the gaps the same for every width.
        w.zOffset = float((next() - 0.5) * std::max(0.0, c.width * 0.5 - 3));
        float gap = float(3 + 3 * next());
        walls.push_back(w);
        // A wall 4 blocks deep takes 2 m, so the next one starts 5 to 8 m further on.
        x0 += c.depth * BLOCK + gap;
    }
    return walls;
}

PhysicsDemoDriver* BuildPhysicsDemo(const PhysicsDemoConfig& c) {
    // The project's layers when its table names them; distinct numbers of their own otherwise.
    auto layer = [](const char* name, int fallback) {
        int l = PhysicsLayers::NameToLayer(name);
        return l >= 0 ? l : fallback;
    };
    int blockLayer = layer("Block", 8);
    int groundLayer = layer("Ground", 4);
    int sphereLayer = layer("WallDestroyer", 6);
    // Debris does not collide with the sphere: it falls out of its way.
    PhysicsLayers::SetLayerCollision(sphereLayer, blockLayer, false);
    Physics::SetGravity({0, -9.8f, 0});

    GameObject* root = GameObject::Create("PhysicsDemo");
    auto* driver = root->AddComponent<PhysicsDemoDriver>();
    // The driver owns the material that the ground and all blocks point to, so it lives as long as
    // the driver.
    driver->m_grip = std::make_unique<PhysicMaterial>(1.0f, 0.0f);  // friction 1 everywhere
    PhysicMaterial* grip = driver->m_grip.get();
    GameObject* ground = GameObject::Create("Ground", root->GetTransform());
    ground->SetLayer(groundLayer);
    // The box is 1 m high, so its top lies at y = 0, where the lowest blocks rest.
    ground->GetTransform()->SetPosition({0, -0.5f, 0});
    auto* groundBox = ground->AddComponent<BoxCollider>();
    groundBox->SetSize({1000, 1, 1000});
    groundBox->SetSharedMaterial(grip);

    Transform* walls = GameObject::Create("Walls", root->GetTransform())->GetTransform();
    for (const PhysicsDemoWall& w : PhysicsDemoLayout(c)) {
        for (int a = 0; a < c.depth; ++a)
            for (int b = 0; b < c.height; ++b)
                for (int k = 0; k < c.width; ++k) {
                    GameObject* block = GameObject::Create("Block", walls);
                    block->SetLayer(blockLayer);
                    // Indices count from a corner and the half block moves to the centre. Along z
                    // the wall is centred on its offset: with width 8, k runs from -1.75 to 1.75
                    // m.
                    block->GetTransform()->SetPosition({w.x0 + (a + 0.5f) * BLOCK, (b + 0.5f) * BLOCK,
                                                        w.zOffset + (k + 0.5f - c.width * 0.5f) * BLOCK});
                    auto* rb = block->AddComponent<Rigidbody>();
                    // Kinematic blocks hold their place without support until the driver releases
                    // them.
                    rb->SetIsKinematic(true);
                    rb->SetDrag(0.1f);
                    rb->SetAngularDrag(0.1f);
                    auto* box = block->AddComponent<BoxCollider>();
                    box->SetSize({BLOCK, BLOCK, BLOCK});
                    box->SetSharedMaterial(grip);
                }
    }

    GameObject* sphere = GameObject::Create("Sphere", root->GetTransform());
    sphere->SetLayer(sphereLayer);
    sphere->GetTransform()->SetPosition({0, 1.5f, 0});
    auto* srb = sphere->AddComponent<Rigidbody>();
    srb->SetMass(50);
    srb->SetUseGravity(false);
    // Only movement along x is left free, so the sphere keeps its height and line.
    srb->SetConstraints(FREEZE_POSITION_Y | FREEZE_POSITION_Z | FREEZE_ROTATION);
    sphere->AddComponent<SphereCollider>()->SetRadius(1.0f);

    driver->m_sphere = srb;
    driver->m_blockLayer = blockLayer;
    return driver;
}

void PhysicsDemoDriver::FixedUpdate() {
    auto t0 = std::chrono::steady_clock::now();
    Rigidbody* sphere = m_sphere.Get();
    if (!sphere) return;
    sphere->SetVelocity({SPHERE_SPEED, 0, 0});
    // The 1.0 repeats the sphere collider's radius set in BuildPhysicsDemo; the two must change
    // together. Release depends on this query, since the sphere and block layers do not collide.
    Physics::OverlapSphere(sphere->Position(), 1.0f + REACH, m_found, 1u << m_blockLayer);
    for (Collider* c : m_found) {
        Rigidbody* rb = c->AttachedRigidbody();
        // Blocks released earlier can still be in range; skipping them counts each release once.
        if (!rb || !rb->IsKinematic()) continue;
        rb->SetIsKinematic(false);
        ++m_released;
        m_releasedBodies.emplace_back(rb);
    }
    m_fixedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    m_lastStep = Time::FixedStepCount();
}

// A non-negative m_lastStep marks a fixed step not yet recorded. Should several run in one frame,
// only the last one's time is kept.
void PhysicsDemoDriver::Update() {
    // The step ran after FixedUpdate in this frame: count both.
    if (m_lastStep < 0) return;
    if (PhysicsSystem* s = PhysicsSystem::Get()) m_stepMs.push_back(m_fixedMs + s->LastStepMs());
    m_lastStep = -1;
}

}  // namespace eng
