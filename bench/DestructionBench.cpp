// Destruction at town scale.
//  - BM_CutMaster256: one master of 256 blocks (subdivisions 3, 3, 2) cut to finished: frames taken
//    and main-thread milliseconds per frame (mean and the worst frame).
//  Frame figures are main-thread CPU time, so that other processes on a shared machine do not
//  count as the frame's work.
//  - BM_PlaceCopies: copies of a finished master (256 blocks, and 128 as the largest shipped kind)
//    replacing placed cubes: a frame makes a copy, the next glues it. Milliseconds per copy (both
//    frames) and the worst frame.
//  - BM_Release500: one frame in which 500 blocks of a 4,096-block wall field are released, each with
//    its cascade, and the worst frame of the cascades 0.2 s later.
//  - BM_DemoSmash: the demo street at about 20,000 blocks while the body smashes through it: frame
//    time mean and p99 (headless, fixed step; main-thread CPU time, and wall clock beside it).
//  - BM_MemoryPerBlock: heap bytes per attached block once every copy is placed, without Bullet's own
//    (Bullet's allocations are counted through its allocator hook and taken off).
#include <benchmark/benchmark.h>
#include <LinearMath/btAlignedAllocator.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <chrono>
#include <numeric>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/runtime/Time.h"
#include "engine/slicing/Slicer.h"
#include "game/destruction/Block.h"
#include "game/destruction/BlockManager.h"
#include "game/destruction/Building.h"
#include "game/destruction/CubeSlicer.h"
#include "game/destruction/DestructionDemo.h"
#include "game/destruction/ImpactPool.h"
#include "game/destruction/SliceableManager.h"
#include "game/player/PlayerManager.h"
#include "game/presentation/FrameTaskHelper.h"
#include "game/util/TagsAndLayers.h"
#include "game/destruction/DestructionTestSupport.h"
#include "harness/TestEngine.h"

namespace {

using destructiontest::MakeBlock;
void Reset() { destructiontest::ResetDestruction(); }

// Main-thread CPU time in milliseconds: the frame's own work, without the time the shared machine
// gives to other processes (wall-clock figures are kept beside it).
double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(std::min<double>(double(v.size() - 1), q * double(v.size() - 1) + 0.5))];
}

// A wall cube of the kind "Bench" under `parent`: 8 x 8 x 4 m cut to 256 one-metre blocks, or with
// `thin` the largest shipped kind, 8 x 8 x 2 m cut to 128.
CubeSlicer* MakeCube(eng::Transform* parent, eng::Vector3 at, bool thin = false) {
    eng::GameObject* root = eng::GameObject::Create("WallCube", parent);
    root->SetActive(false);
    root->GetTransform()->SetPosition(at);
    auto* cs = root->AddComponent<CubeSlicer>();
    Block* cube = MakeBlock(at, root->GetTransform());
    cube->GetTransform()->SetLocalScale({8, 8, thin ? 2.0f : 4.0f});
    cube->GetComponent<eng::Rigidbody>()->SetMass(thin ? 128.0f : 256.0f);  // 1 kg a block
    cube->GetGameObject()->AddComponent<eng::MeshFilter>()->SetSharedMesh(
        eng::Primitives::SharedMesh(eng::PrimitiveType::Cube));
    cube->GetGameObject()->AddComponent<eng::MeshRenderer>();
    cs->m_object = cube->GetGameObject()->AddComponent<eng::Slicer>();
    cs->m_identifier = "Bench";
    cs->m_maxSubdivisions = {3, 3, thin ? 1 : 2};
    root->SetActive(true);
    return cs;
}

struct Town {
    Building* building = nullptr;
    std::vector<eng::Ref<CubeSlicer>> placed;
};

Town MakeTown(int cubes, bool thin = false) {
    Town t;
    t.building = eng::GameObject::Create("Building")->AddComponent<Building>();
    for (int i = 0; i < cubes; ++i)
        t.placed.emplace_back(MakeCube(t.building->GetTransform(), {float(i % 10) * 12.0f, 4, float(i / 10) * 12.0f}, thin));
    return t;
}

void BM_CutMaster256(benchmark::State& state) {
    double frames = 0, meanMs = 0, maxMs = 0;
    for (auto _ : state) {
        Reset();
        zdtest::TestEngine engine(1.0f / 60.0f);
        Town town = MakeTown(1);
        SliceableManager* manager = SliceableManager::Instance();
        std::vector<double> ms;
        while (!manager->IsSlicerFinished("Bench") && ms.size() < 2000) {
            double a = ThreadMs();
            engine.Step();
            ms.push_back(ThreadMs() - a);
        }
        CubeSlicer* master = manager->MasterFor("Bench");
        if (!master || master->GetTransform()->ChildCount() != 256) state.SkipWithError("expected 256 blocks");
        frames = double(ms.size());
        meanMs = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
        maxMs = *std::max_element(ms.begin(), ms.end());
        Reset();
    }
    state.counters["frames"] = frames;
    state.counters["mean_ms_per_frame"] = meanMs;
    state.counters["max_ms_per_frame"] = maxMs;
}
BENCHMARK(BM_CutMaster256)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlaceCopies(benchmark::State& state) {
    const int copies = 40;
    const int blocksPerCopy = int(state.range(0));
    double meanMs = 0, maxMs = 0;
    for (auto _ : state) {
        Reset();
        zdtest::TestEngine engine(1.0f / 60.0f);
        Town town = MakeTown(copies, blocksPerCopy == 128);
        SliceableManager* manager = SliceableManager::Instance();
        while (!manager->IsSlicerFinished("Bench")) engine.Step();
        std::vector<double> ms;
        if (manager->Pending().size() != size_t(copies)) state.SkipWithError("the cubes did not register");
        while (!manager->Pending().empty()) {
            double a = ThreadMs();
            engine.Step();
            ms.push_back(ThreadMs() - a);
        }
        engine.Step(2);  // the last gluing pass
        if (int(ms.size()) < copies) state.SkipWithError("fewer frames than copies");
        meanMs = std::accumulate(ms.begin(), ms.end(), 0.0) / double(copies);
        maxMs = *std::max_element(ms.begin(), ms.end());
        Reset();
    }
    state.counters["copies"] = copies;
    state.counters["blocks_per_copy"] = blocksPerCopy;
    state.counters["ms_per_copy"] = meanMs;  // the copy's frame and its gluing frame together
    state.counters["max_frame_ms"] = maxMs;
}
BENCHMARK(BM_PlaceCopies)->Arg(256)->Arg(128)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Release500(benchmark::State& state) {
    double releaseMs = 0, cascadeMs = 0, released = 0;
    for (auto _ : state) {
        Reset();
        zdtest::TestEngine engine(1.0f / 60.0f);
        eng::Physics::SetGravity({0, -9.81f, 0});
        // 16 walls of 16 x 16 one-metre blocks, one block thick.
        eng::GameObject* field = eng::GameObject::Create("Field");
        std::vector<Block*> blocks;
        for (int w = 0; w < 16; ++w)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    blocks.push_back(MakeBlock({float(x), 0.5f + float(y), float(w) * 4.0f}, field->GetTransform()));
        engine.Step(3);
        double a = ThreadMs();
        // The lower 500 blocks of the first walls, hit from 2.5 m in front: each starts a cascade.
        for (int i = 0; i < 500; ++i) {
            Block* b = blocks[size_t(i)];
            b->ReleaseBlock(b->GetTransform()->Position() + eng::Vector3(0, 0, -2.5f));
        }
        engine.Step();
        releaseMs = ThreadMs() - a;
        double worst = 0;
        for (int i = 0; i < 40; ++i) {
            double c = ThreadMs();
            engine.Step();
            worst = std::max(worst, ThreadMs() - c);
        }
        cascadeMs = worst;
        released = Block::GetStats().released;
        Reset();
    }
    state.counters["release_frame_ms"] = releaseMs;
    state.counters["worst_cascade_frame_ms"] = cascadeMs;
    state.counters["released_with_cascades"] = released;
}
BENCHMARK(BM_Release500)->Unit(benchmark::kMillisecond)->Iterations(3);

int DemoBuildings(int blocks) {
    // The street's pattern holds 2,784 blocks per 10 buildings.
    return std::max(10, blocks * 10 / 2784);
}

void BM_DemoSmash(benchmark::State& state) {
    DestructionDemoFigures f;
    std::vector<double> cpu, physics;
    for (auto _ : state) {
        Reset();
        zdtest::TestEngine engine(1.0f / 60.0f);
        DestructionDemoConfig config;
        config.buildings = DemoBuildings(int(state.range(0)));
        eng::Ref<DestructionDemoDriver> driver = BuildDestructionDemo(config);
        if (!driver) {
            state.SkipWithError("no content");
            break;
        }
        int frames = 0;
        cpu.clear();
        physics.clear();
        while (!driver->Finished() && frames < 6000) {
            double a = ThreadMs();
            int64_t steps = eng::Time::FixedStepCount();
            engine.Step();
            if (driver->Driving()) {
                cpu.push_back(ThreadMs() - a);
                physics.push_back(eng::Time::FixedStepCount() != steps ? eng::PhysicsSystem::Get()->LastStepMs() : 0.0);
            }
            ++frames;
        }
        f = driver->Figures();
        Reset();
    }
    state.counters["blocks"] = f.blocks;
    state.counters["releases"] = f.releases;
    state.counters["slicing_done_frame"] = double(f.slicingDoneFrame);
    state.counters["smash_frames"] = f.smashFrames;
    state.counters["wall_frame_mean_ms"] = f.smashMeanMs;
    state.counters["wall_frame_p99_ms"] = f.smashP99Ms;
    state.counters["frame_mean_ms"] = cpu.empty() ? 0 : std::accumulate(cpu.begin(), cpu.end(), 0.0) / double(cpu.size());
    state.counters["frame_p99_ms"] = Percentile(cpu, 0.99);
    state.counters["physics_step_p99_ms"] = Percentile(physics, 0.99);
}
BENCHMARK(BM_DemoSmash)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

int64_t ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return int64_t(resident) * 4096;
}

std::atomic<int64_t> s_bulletBytes{0};
void* CountingAlloc(size_t size) {
    auto* p = static_cast<size_t*>(std::malloc(size + 16));
    p[0] = size;
    s_bulletBytes += int64_t(size);
    return reinterpret_cast<char*>(p) + 16;
}
void CountingFree(void* ptr) {
    if (!ptr) return;
    auto* p = reinterpret_cast<size_t*>(static_cast<char*>(ptr) - 16);
    s_bulletBytes -= int64_t(p[0]);
    std::free(p);
}

void BM_MemoryPerBlock(benchmark::State& state) {
    double perBlock = 0, bulletPerBlock = 0, blocks = 0, rssPerBlock = 0;
    for (auto _ : state) {
        Reset();
        btAlignedAllocSetCustom(CountingAlloc, CountingFree);
        {
            zdtest::TestEngine engine(1.0f / 60.0f);
            Town town = MakeTown(1);
            SliceableManager* manager = SliceableManager::Instance();
            while (!manager->IsSlicerFinished("Bench")) engine.Step();
            engine.Step(3);
            int64_t heap0 = int64_t(mallinfo2().uordblks + mallinfo2().hblkhd), bullet0 = s_bulletBytes;
            int64_t rss0 = ResidentBytes();
            const int copies = 60;
            for (int i = 0; i < copies; ++i) MakeCube(town.building->GetTransform(), {float(i % 10) * 12.0f, 4, 20.0f + float(i / 10) * 12.0f});
            engine.Step();  // the new cubes register on their first frame
            while (!manager->Pending().empty()) engine.Step();
            engine.Step(5);  // gluing passes, deferred destroys, a physics step
            std::vector<Block*> all;
            town.building->GetGameObject()->GetComponentsInChildren(all, true);
            if (int(all.size()) != copies * 256 + 256) state.SkipWithError("the copies were not all placed");
            int64_t heap = int64_t(mallinfo2().uordblks + mallinfo2().hblkhd) - heap0, bullet = s_bulletBytes - bullet0;
            rssPerBlock = double(ResidentBytes() - rss0) / (copies * 256.0);
            blocks = copies * 256.0;
            perBlock = double(heap - bullet) / blocks;
            bulletPerBlock = double(bullet) / blocks;
            Reset();
        }
        btAlignedAllocSetCustom(std::malloc, std::free);
    }
    state.counters["blocks"] = blocks;
    state.counters["bytes_per_block"] = perBlock;
    state.counters["bullet_bytes_per_block"] = bulletPerBlock;
    state.counters["resident_bytes_per_block"] = rssPerBlock;
}
BENCHMARK(BM_MemoryPerBlock)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

// A town's rubble cleared when the next one is generated: every piece under the block manager
// destroyed in one frame. Main-thread CPU time of the frame that destroys them; the pieces are
// plain bodies on the "DeadBrick" layer as the creature leaves them.
void BM_ClearRubble(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    double ms = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        Reset();
        zdtest::TestEngine engine;
        auto* manager = eng::GameObject::Create("BlockManager")->AddComponent<BlockManager>();
        for (int i = 0; i < pieces; ++i)
            eng::GameObject::Create("Rubble", manager->GetTransform())->GetTransform()->SetPosition(
                {float(i % 100), 0.5f, float(i / 100)});
        engine.Step();
        state.ResumeTiming();
        const double t0 = ThreadMs();
        manager->ClearRubble();
        engine.Step();
        ms += ThreadMs() - t0;
        if (manager->GetTransform()->ChildCount() != 0) state.SkipWithError("rubble left");
    }
    state.counters["clear_ms"] = ms / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_ClearRubble)->Arg(3000)->Arg(24000)->Unit(benchmark::kMillisecond)->Iterations(3);
