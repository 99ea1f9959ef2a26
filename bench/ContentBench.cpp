// Content: copying a template (against building the same hierarchy by hand) and loading a large
// scene file (against only parsing its JSON).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/content/HierarchyBuilder.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/content/SceneSystem.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Engine.h"

using namespace eng;

namespace {

// Three components of the size game components have: a few numbers, a vector, a name, a reference.
class BenchMover : public Behaviour {
public:
    float m_speed = 1;
    Vector3 m_direction;
    Ref<Transform> m_target;
    void Reflect(FieldVisitor& v) override {
        v.Field("m_speed", m_speed);
        v.Field("m_direction", m_direction);
        v.Field("m_target", m_target);
    }
};

class BenchHealth : public Component {
public:
    int32_t m_hp = 100;
    int32_t m_armor = 0;
    bool m_invulnerable = false;
    std::string m_team = "red";
    void Reflect(FieldVisitor& v) override {
        v.Field("m_hp", m_hp);
        v.Field("m_armor", m_armor);
        v.Field("m_invulnerable", m_invulnerable);
        v.Field("m_team", m_team);
    }
};

class BenchLook : public Component {
public:
    Color m_tint;
    float m_scale = 1;
    Ref<BenchHealth> m_health;
    void Reflect(FieldVisitor& v) override {
        v.Field("m_tint", m_tint);
        v.Field("m_scale", m_scale);
        v.Field("m_health", m_health);
    }
};

ZD_REGISTER_TYPE(BenchMover);
ZD_REGISTER_TYPE(BenchHealth);
ZD_REGISTER_TYPE(BenchLook);

constexpr int CHILDREN = 512;
constexpr int SCENE_OBJECTS = 20000;

// A scratch content root with the benchmark's files, and an engine with the standard systems.
struct Setup {
    std::string dir;
    std::string previousRoot;
    std::unique_ptr<Engine> engine;
    Setup() {
        dir = (std::filesystem::temp_directory_path() / ("zd-content-bench-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir + "/Prefabs");
        std::filesystem::create_directories(dir + "/Scenes");
        std::filesystem::create_directories(dir + "/data");
        previousRoot = Resources::ContentRoot();
        Resources::SetContentRoot(dir);
        Log::SetEchoToStderr(false);
        EngineConfig c;
        c.headless = true;
        c.dataDir = dir + "/data";
        engine = std::make_unique<Engine>(c);
    }
    ~Setup() {
        engine.reset();
        Resources::SetContentRoot(previousRoot);
        Log::SetEchoToStderr(true);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Write(const std::string& rel, const std::string& text) const { std::ofstream(dir + "/" + rel) << text; }
};

// One object entry with the three components; `peer` is the id its mover follows.
nlohmann::json Entry(int id, int parent, int peer) {
    nlohmann::json e = {{"id", id}, {"name", "Unit" + std::to_string(id)}};
    if (parent) e["parent"] = parent;
    e["transform"] = {{"m_localPosition", {id % 17, 0, id % 13}}};
    e["components"] = {
        {{"type", "BenchMover"}, {"fields", {{"m_speed", 2.5}, {"m_direction", {0, 0, 1}}, {"m_target", peer}}}},
        {{"type", "BenchHealth"}, {"id", "h" + std::to_string(id)}, {"fields", {{"m_hp", 50 + id % 50}, {"m_team", "blue"}}}},
        {{"type", "BenchLook"}, {"fields", {{"m_tint", {1, 0.5, 0.25, 1}}, {"m_health", "h" + std::to_string(id)}}}},
    };
    return e;
}

std::string TemplateJson() {
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back(Entry(1, 0, 1));
    for (int i = 0; i < CHILDREN; ++i) objects.push_back(Entry(i + 2, 1, i % 2 ? 1 : i + 1));
    return nlohmann::json{{"objects", objects}}.dump();
}

std::string SceneJson() {
    // 2,000 roots of ten objects each.
    nlohmann::json objects = nlohmann::json::array();
    for (int id = 1; id <= SCENE_OBJECTS; ++id) {
        int root = ((id - 1) / 10) * 10 + 1;
        objects.push_back(Entry(id, id == root ? 0 : root, root));
    }
    return nlohmann::json{{"objects", objects}}.dump();
}

void BM_InstantiateTemplate512x3(benchmark::State& state) {
    Setup s;
    s.Write("Prefabs/Squad.json", TemplateJson());
    LogCapture problems;
    GameObject* tmpl = Resources::Load<GameObject>("Prefabs/Squad");
    if (!tmpl || problems.Count(LogType::Error) > 0) {
        state.SkipWithError("the template did not load");
        return;
    }
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        GameObject* copy = Instantiate(tmpl);
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        benchmark::DoNotOptimize(copy);
        eng::Object::DestroyImmediate(copy);
    }
    state.counters["objects"] = CHILDREN + 1;
    state.counters["us_per_object"] =
        benchmark::Counter(CHILDREN + 1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InstantiateTemplate512x3)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Baseline: the same hierarchy built by hand, fields set in code, Awake held until the end.
void BM_BuildSameHierarchyInCode(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        GameObject* root = nullptr;
        {
            ActivationHold hold;
            root = GameObject::Create("Squad");
            for (int i = 0; i <= CHILDREN; ++i) {
                GameObject* go = i == 0 ? root : GameObject::Create("Unit", root->GetTransform());
                go->GetTransform()->SetLocalPosition({float(i % 17), 0, float(i % 13)});
                auto* m = go->AddComponent<BenchMover>();
                m->m_speed = 2.5f;
                m->m_direction = {0, 0, 1};
                m->m_target = root->GetTransform();
                auto* h = go->AddComponent<BenchHealth>();
                h->m_hp = 50 + i % 50;
                h->m_team = "blue";
                auto* l = go->AddComponent<BenchLook>();
                l->m_tint = Color(1, 0.5f, 0.25f, 1);
                l->m_health = h;
            }
        }
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        eng::Object::DestroyImmediate(root);
    }
    state.counters["us_per_object"] =
        benchmark::Counter(CHILDREN + 1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildSameHierarchyInCode)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LoadScene20000Objects(benchmark::State& state) {
    Setup s;
    s.Write("Scenes/Big.json", SceneJson());
    LogCapture problems;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bool ok = SceneManager::LoadSceneNow("Big", LoadSceneMode::Additive);
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (!ok || problems.Count(LogType::Error) > 0) {
            state.SkipWithError("the scene did not load cleanly");
            break;
        }
        SceneManager::UnloadSceneAsync("Big");
        s.engine->Frame(0.02f);
    }
    state.counters["objects"] = SCENE_OBJECTS;
    state.counters["us_per_object"] =
        benchmark::Counter(SCENE_OBJECTS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadScene20000Objects)->UseManualTime()->Unit(benchmark::kMillisecond);

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The same scene loaded in the background with the default build budget (4 ms a frame): the most
// building one frame did, the frame in which its objects wake, and how many frames it takes.
void BM_LoadSceneAsync20000Objects(benchmark::State& state) {
    Setup s;
    s.Write("Scenes/Big.json", SceneJson());
    SceneSystem::Current()->SetBuildBudget(0.004);
    LogCapture problems;
    double worstBuild = 0.0, worstCpu = 0.0, wake = 0.0, frames = 0.0;
    for (auto _ : state) {
        auto op = SceneManager::LoadSceneAsync("Big", LoadSceneMode::Additive);
        double total = 0.0;
        int building = 0;
        while (!op->IsDone()) {
            const bool reading = op->Progress() == 0.0f;
            auto t0 = std::chrono::steady_clock::now();
            const double cpu0 = ThreadCpuMs();
            s.engine->Frame(0.02f);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            const double cpuMs = ThreadCpuMs() - cpu0;
            if (reading && op->Progress() == 0.0f) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));  // the file is read on a worker
                continue;
            }
            total += ms;
            // Headless engines wait for the reader in the first frame; only building counts here.
            const double buildMs = SceneSystem::Current()->LastFrameBuildSeconds() * 1000.0;
            worstBuild = std::max(worstBuild, buildMs);
            if (op->IsDone()) {
                wake = std::max(wake, ms - buildMs);
            } else {
                ++building;
                worstCpu = std::max(worstCpu, cpuMs);
            }
        }
        state.SetIterationTime(total / 1000.0);
        frames = std::max(frames, double(building + 1));
        if (!op->Succeeded() || problems.Count(LogType::Error) > 0) {
            state.SkipWithError("the scene did not load cleanly");
            break;
        }
        SceneManager::UnloadSceneAsync("Big");
        // The unload, and the frames that free the document a slice at a time, before the next load.
        for (int i = 0; i < 500; ++i) s.engine->Frame(0.02f);
    }
    state.counters["objects"] = SCENE_OBJECTS;
    state.counters["frames"] = frames;
    state.counters["worst_build_frame_ms"] = worstBuild;
    state.counters["wake_frame_ms"] = wake;
    // The main thread's own time in the worst frame of building: on a busy machine the wall clock
    // also counts the time the thread waited for a core.
    state.counters["worst_build_frame_cpu_ms"] = worstCpu;
}
BENCHMARK(BM_LoadSceneAsync20000Objects)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Baseline: reading and parsing the same file, no objects.
void BM_ParseScene20000ObjectsJsonOnly(benchmark::State& state) {
    Setup s;
    s.Write("Scenes/Big.json", SceneJson());
    for (auto _ : state) {
        std::ifstream in(s.dir + "/Scenes/Big.json");
        std::stringstream ss;
        ss << in.rdbuf();
        auto doc = nlohmann::ordered_json::parse(ss.str());
        benchmark::DoNotOptimize(doc);
    }
    state.counters["us_per_object"] =
        benchmark::Counter(SCENE_OBJECTS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseScene20000ObjectsJsonOnly)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A template file of N root objects: all but the first are dropped with an error. The cost per
// root stays flat from 10,000 to 300,000 roots.
void BM_TemplateWithManyRoots(benchmark::State& state) {
    Setup s;
    const int roots = static_cast<int>(state.range(0));
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    for (int i = 1; i <= roots; ++i) objects.push_back({{"id", i}});
    const nlohmann::ordered_json doc = {{"objects", objects}};
    for (auto _ : state) {
        ContentReport report;
        content::BuildOptions options;
        options.file = "Many.json";
        options.report = &report;
        options.templateFile = true;
        options.dormant = true;
        options.sceneId = GameObject::TEMPLATE_SCENE;
        content::BuildResult result;
        auto t0 = std::chrono::steady_clock::now();
        content::BuildHierarchy(doc, options, result);
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (result.roots.size() != 1 || report.Count() != 1) {
            state.SkipWithError("expected one root kept and one error");
            break;
        }
        eng::Object::DestroyImmediate(result.roots.front());
    }
    state.counters["us_per_root"] =
        benchmark::Counter(roots, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TemplateWithManyRoots)->Arg(10000)->Arg(40000)->Arg(300000)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A parent chain built in code, each object created under the last: linear up to the depth limit,
// then each further attach is refused at the cost of one walk to the top.
void BM_ParentChainInCode(benchmark::State& state) {
    Setup s;
    const int length = static_cast<int>(state.range(0));
    for (auto _ : state) {
        LogCapture refused;  // past the limit every attach logs an error
        auto t0 = std::chrono::steady_clock::now();
        GameObject* root = GameObject::Create("Root");
        Transform* last = root->GetTransform();
        std::vector<GameObject*> all;
        all.reserve(static_cast<size_t>(length));
        for (int i = 0; i < length; ++i) {
            GameObject* go = GameObject::Create("Link", last);
            all.push_back(go);
            if (go->GetTransform()->Parent() == last) last = go->GetTransform();
        }
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        state.counters["depth"] = last->Depth();
        for (GameObject* go : all)
            if (!go->GetTransform()->Parent()) eng::Object::DestroyImmediate(go);
        eng::Object::DestroyImmediate(root);
    }
    state.counters["us_per_object"] =
        benchmark::Counter(length, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParentChainInCode)->Arg(1000)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
