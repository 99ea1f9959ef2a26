// Feeds arbitrary bytes to the content loaders: as a template, as a scene (whose objects wake and
// run one headless frame of the standard systems), as a configuration asset, as a plain record and
// as a layer table. Loaded hierarchies are copied with Instantiate, records written back and read
// again: a record written must read back cleanly.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/content/AssetRef.h"
#include "engine/content/HierarchyBuilder.h"
#include "engine/content/Instantiate.h"
#include "engine/content/JsonRecord.h"
#include "engine/content/LayerMask.h"
#include "engine/content/LayerTagTable.h"
#include "engine/content/PersistentEvent.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Engine.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

// OFF is 0, ON is 4 and AUTO is 5, so the numbers 1 to 3 match no enumerator.
enum class Mode { OFF, ON = 4, AUTO };

// Used both as a single nested field and as a list element, so the reader meets a record inside a
// record and a list inside a list.
struct Inner {
    int32_t m_hp = 0;
    std::vector<Vector2> m_points;
    void Reflect(FieldVisitor& v) {
        v.Field("m_hp", m_hp);
        v.Field("m_points", m_points);
    }
};

// Puts many kinds of field in one type: integer widths, maths types, an enum, nested records,
// lists and a free-form value. A field left out of Reflect would not be exercised.
struct Record {
    bool m_on = false;
    uint8_t m_byte = 0;
    int32_t m_int = 0;
    uint32_t m_uint = 0;
    int64_t m_long = 0;
    uint64_t m_ulong = 0;
    float m_float = 0;
    double m_double = 0;
    std::string m_text;
    Vector3 m_v3;
    Vector4 m_v4;
    Quaternion m_q;
    Color m_c;
    Rect m_r;
    Bounds m_b;
    Mode m_mode = Mode::OFF;
    Inner m_inner;
    std::vector<Inner> m_list;
    // std::vector<bool> packs its elements and cannot hand out a bool&, so it cannot be filled by
    // reference as the other lists can.
    std::vector<bool> m_bits;
    // Holds exactly three elements, however many the input lists.
    std::array<float, 3> m_fixed{};
    LayerMask m_mask;
    ContentValue m_any;
    void Reflect(FieldVisitor& v) {
        v.Field("m_on", m_on);
        v.Field("m_byte", m_byte);
        v.Field("m_int", m_int);
        v.Field("m_uint", m_uint);
        v.Field("m_long", m_long);
        v.Field("m_ulong", m_ulong);
        v.Field("m_float", m_float);
        v.Field("m_double", m_double);
        v.Field("m_text", m_text);
        v.Field("m_v3", m_v3);
        v.Field("m_v4", m_v4);
        v.Field("m_q", m_q);
        v.Field("m_c", m_c);
        v.Field("m_r", m_r);
        v.Field("m_b", m_b);
        v.Field("m_mode", m_mode);
        v.Field("m_inner", m_inner);
        v.Field("m_list", m_list);
        v.Field("m_bits", m_bits);
        v.Field("m_fixed", m_fixed);
        v.Field("m_mask", m_mask);
        v.Variant("m_any", m_any);
    }
};

// A configuration asset that can point to another of its own type, so assets can form chains and
// cycles.
class FuzzConfig : public Object {
public:
    Record m_record;
    AssetRef<FuzzConfig> m_next;
    void Reflect(FieldVisitor& v) {
        v.Field("m_record", m_record);
        v.Field("m_next", m_next);
    }
};

// The component that inputs can place on objects: it refers to objects, components and assets, and
// its events can call methods by their registered names.
class FuzzProbe : public Behaviour {
public:
    Record m_record;
    Ref<GameObject> m_target;
    Ref<FuzzProbe> m_peer;
    Ref<Transform> m_anchor;
    AssetRef<FuzzConfig> m_config;
    AssetRef<GameObject> m_template;
    PersistentEvent<> m_onFire;
    PersistentEvent<std::string> m_onText;
    void Reflect(FieldVisitor& v) override {
        v.Field("m_record", m_record);
        v.Field("m_target", m_target);
        v.Field("m_peer", m_peer);
        v.Field("m_anchor", m_anchor);
        v.Field("m_config", m_config);
        v.Field("m_template", m_template);
        v.Field("m_onFire", m_onFire);
        v.Field("m_onText", m_onText);
    }
    void Awake() override {
        // Whatever content configured runs, as a button press would.
        m_onFire.Invoke();
        m_onText.Invoke("fuzz");
        // Follows two links at most. With the self-referring Configs/C the second one leads back
        // to the same asset; the result is dropped because only the lookup is being exercised.
        if (FuzzConfig* c = m_config.Get()) (void)c->m_next.Get();
    }
    void Count(int32_t n) { m_record.m_int = n; }
    void Say(const std::string& s) { m_record.m_text = s; }
    void Fire() { ++m_record.m_long; }
};

ZD_REGISTER_TYPE(FuzzConfig);
// The three methods are registered by name so that events in content can call them; they cover an
// int, a string and no argument.
ZD_REGISTER_TYPE(FuzzProbe).Method("Count", &FuzzProbe::Count).Method("Say", &FuzzProbe::Say).Method("Fire", &FuzzProbe::Fire);

std::string g_dir;
// Never destroyed: the engine outlives every input, and the object table may go first at exit.
Engine* g_engine = nullptr;

// Unlike assert, this still stops the process when NDEBUG is defined, and the fuzzer then reports
// the input as a crash.
void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void Write(const std::string& rel, const std::string& text) {
    fs::path p = fs::path(g_dir) / "content" / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

void DestroyAll() {
    // Templates loaded through Resources stay cached (they are objects of the template scene).
    std::vector<GameObject*> roots;
    // Roots are gathered first because destroying objects while walking the engine's object list
    // would change it underfoot. Children need no entry: they go with their root.
    for (GameObject* go : g_engine->Objects())
        if (!go->GetTransform()->Parent() && go->SceneId() != GameObject::TEMPLATE_SCENE) roots.push_back(go);
    // Destroying one root may take another with it, so each is held by a Ref and looked up again
    // just before its turn.
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (GameObject* go = r.Get()) Object::DestroyImmediate(go);
}

}  // namespace

// Repeats the enumerators and the value of ON, so it has to change together with the enum.
ZD_ENUM(Mode, OFF, ON = 4, AUTO)

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::error_code ec;
    // /dev/shm is memory-backed on Linux, which keeps the files off the disk; where it is absent
    // the error code form returns false and the temporary folder is used.
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "zdfuzz-content-XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards the string holds the name of the folder it
    // made.
    if (!mkdtemp(pattern.data())) abort();
    g_dir = pattern;
    eng::Log::SetEchoToStderr(getenv("ZD_FUZZ_LOG") != nullptr);
    Write("LayersAndTags.json", R"({"layers": ["Default", "UI", "Ground"], "tags": ["Untagged", "Player"]})");
    // Templates that inputs may nest, including one that nests itself.
    Write("Prefabs/T.json", R"({"objects": [{"id": 1, "name": "T", "components": [{"type": "FuzzProbe", "id": 2,
        "fields": {"m_peer": 2, "m_target": 3}}]}, {"id": 3, "parent": 1, "active": false}]})");
    Write("Prefabs/Loop.json", R"({"objects": [{"id": 1, "template": "Prefabs/Loop"}]})");
    // An asset whose m_next is itself, so inputs can reach a reference cycle.
    Write("Configs/C.json", R"({"type": "FuzzConfig", "fields": {"m_next": "Configs/C"}})");
    Write("Texts/A.txt", "text");
    fs::create_directories(fs::path(g_dir) / "data", ec);
    Application::SetDataPath((fs::path(g_dir) / "content").string());
    EngineConfig config;
    config.headless = true;
    // The standard systems, headless: what a scene builds runs one frame through all of them.
    config.dataDir = (fs::path(g_dir) / "data").string();
    g_engine = new Engine(config);
    // g_dir was constructed before this handler is registered, so at exit the handler runs before
    // the string is destroyed.
    std::atexit([] {
        std::error_code e;
        fs::remove_all(g_dir, e);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ContentReport report;
    auto doc = content::ParseJson(text, "input.json", report);
    if (doc) {
        // The same document is built twice: first as a dormant template, then as a scene with id 0
        // whose objects wake.
        for (bool scene : {false, true}) {
            content::BuildOptions options;
            options.file = "input.json";
            options.report = &report;
            options.templateFile = !scene;
            options.dormant = !scene;
            options.checkAssets = true;
            options.sceneId = scene ? 0 : GameObject::TEMPLATE_SCENE;
            content::BuildResult result;
            content::BuildHierarchy(*doc, options, result);
            // Taken before the copy and the frame, either of which may run content that destroys a
            // root.
            std::vector<Ref<GameObject>> built(result.roots.begin(), result.roots.end());
            if (!result.roots.empty()) {
                if (GameObject* copy = Instantiate(result.roots.front())) (void)copy;
            }
            // The scene's objects are awake: one frame of physics, animation, particles, UI and
            // the headless renderer over them.
            if (scene) g_engine->Frame(0.02f);
            // Clears the scene pass, but skips objects of the template scene. The roots of the
            // template pass are therefore destroyed by the loop below, where roots already gone
            // read as null.
            DestroyAll();
            for (auto& r : built)
                if (GameObject* go = r.Get()) Object::DestroyImmediate(go);
        }
        auto asset = content::ReadConfigAsset(*doc, "input.json", "input", report, true);
        (void)asset;
    }
    Record record;
    ContentReport recordReport;
    // The result is ignored, since arbitrary bytes may well be refused. Whatever the record holds
    // afterwards, untouched or partly filled, must still write and read back.
    JsonRecord::FromJson(text, record, &recordReport, "input.json");
    const std::string written = JsonRecord::ToJson(record);
    Record again;
    ContentReport againReport;
    Check(JsonRecord::FromJson(written, again, &againReport, "written.json"));
    // Comparing the two texts covers every field in Reflect without needing an equality operator
    // on the record.
    Check(JsonRecord::ToJson(again) == written);

    ContentReport tableReport;
    LayerTagTable::LoadText(text, "input.json", tableReport);
    // The layer table is shared state; without the reset one input's layers would carry over into
    // the next.
    LayerTagTable::Reset();
    // A closing frame lets end-of-frame work finish before the next input starts.
    g_engine->Frame(0.02f);
    return 0;
}
