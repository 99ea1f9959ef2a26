// Content: copying a template (against building the same hierarchy by hand) and loading a large
// scene file (against only parsing its JSON).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/content/HierarchyBuilder.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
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
