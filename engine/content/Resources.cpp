/*
 * Maps resource paths to cached engine objects: templates built from JSON hierarchies, text files,
 * configuration assets and what registered loaders read. The cache lives in one Cache reached
 * through State(), which first drops the old contents when the data path has changed. A load
 * checks the path, consults the cache, then looks for a file and stores the result. Failed reads
 * and builds are stored too, as null assets or flagged templates, so they are not repeated until
 * the cache is dropped. Templates can nest: building one may call back in here for another, and
 * the `loading` stack bounds that recursion.
 */
#include "engine/content/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/content/HierarchyBuilder.h"
#include "engine/content/JsonReadVisitor.h"
#include "engine/content/LayerTagTable.h"
#include "engine/content/TypeRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Engine.h"

namespace eng {

namespace {

// Scene id given to template objects; IsTemplateObject recognises them by nothing else.
constexpr int TEMPLATE_SCENE = GameObject::TEMPLATE_SCENE;

// A cached template in one of three states: `root` is live, `missing` is set, or neither, in which
// case the next request tries to build it.
struct TemplateEntry {
    Ref<GameObject> root;
    bool rootActive = true;
    // Held as Refs because the objects may die before the entry does; TemplateIds skips those that
    // have.
    std::vector<std::pair<std::string, Ref<Object>>> ids;
    bool missing = false;
    bool broken = false;  ///< with missing: the file is there but built nothing
};

// The position in Cache::loaders is part of the asset cache key, so entries must not be reordered
// or removed while assets are cached.
struct LoaderEntry {
    std::type_index type;
    std::vector<std::string> extensions;
    Resources::Loader load;
};

struct Cache {
    std::string root;  // the content root the cached assets came from
    uint64_t generation = 1;
    // Keys carry a prefix for the kind of asset: "a:" configuration, "x:" text, "L<index>:" a
    // registered loader. One path can thus hold several assets side by side.
    std::unordered_map<std::string, std::unique_ptr<Object>> assets;  // null: known to be missing
    std::unordered_map<std::string, TemplateEntry> templates;
    // Points into `templates`, so the two maps must be cleared together.
    std::unordered_map<int, const TemplateEntry*> byRoot;  // instance id of a template root
    std::vector<std::string> loading;                      // templates being built, for cycles
    std::vector<LoaderEntry> loaders;
};

// Never destroyed: cached assets are engine objects, and the object table may go first at exit.
Cache& State() {
    static Cache* c = new Cache();
    Cache& s = *c;
    // Compared on each call, so a data path changed directly through Application is noticed as
    // well. Registered loaders survive the change.
    if (s.root != Application::DataPath()) {
        // An empty root means first use: nothing has been cached yet, so there is nothing to drop.
        if (!s.root.empty()) {
            s.assets.clear();
            s.templates.clear();
            s.byRoot.clear();
            ++s.generation;
            LayerTagTable::Reset();
        }
        s.root = Application::DataPath();
    }
    return s;
}

// Sets `why` only when it returns false. The rules keep a path below the content root and give a
// file a single spelling, which matters because the path text is the cache key.
bool ValidPath(std::string_view path, std::string& why) {
    if (path.empty()) {
        why = "empty resource path";
        return false;
    }
    if (path.front() == '/' || path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) {
        why = "'" + std::string(path) + "' is not a resource path (relative, with '/')";
        return false;
    }
    size_t start = 0;
    // `<=` lets the loop see the empty part after a trailing slash: for "Prefabs/" the second
    // round starts at 8, equal to the size, finds an empty part and rejects the path.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == ".." || part == "." || part.empty()) {
            why = "'" + std::string(path) + "' is not a resource path (no '.', '..' or empty parts)";
            return false;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// Binary mode keeps the bytes unchanged. An empty file counts as success and gives an empty
// string.
bool ReadFile(const std::string& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

// "Prefabs/Screens/StartScreen" gives "StartScreen"; a path without a slash is returned whole.
std::string LastPart(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void LogReport(const ContentReport& report) {
    for (const auto& e : report.Errors()) Log::Error(e.ToString());
}

// Builds a template; `why` says what went wrong when it gives null.
GameObject* BuildTemplate(Cache& s, const std::string& path, std::string& why) {
    auto& entry = s.templates[path];
    if (GameObject* live = entry.root.Get()) return live;
    if (entry.missing) {
        why = entry.broken ? "the template '" + path + "' could not be built" : "no template at '" + path + "'";
        return nullptr;
    }
    // If A nests B and B nests A, `loading` is [A, B] when A comes up again, and the message reads
    // 'A' -> 'B' -> 'A'. The entry is not flagged missing, since its outer build is still under
    // way.
    if (auto first = std::find(s.loading.begin(), s.loading.end(), path); first != s.loading.end()) {
        why = "templates nest in a cycle: ";
        for (auto it = first; it != s.loading.end(); ++it) why += "'" + *it + "' -> ";
        why += "'" + path + "'";
        return nullptr;
    }
    // `loading` holds the templates being built around this one, so its size is the current
    // nesting depth.
    if (s.loading.size() >= static_cast<size_t>(content::MAX_TEMPLATE_NESTING)) {
        why = "templates nest deeper than " + std::to_string(content::MAX_TEMPLATE_NESTING) + " levels at '" +
              s.loading.front() + "' -> ... -> '" + path + "'";
        return nullptr;
    }
    // Leaves the entry unflagged, so the same path can succeed once an engine runs.
    if (!Engine::Current()) {
        why = "templates need a running engine ('" + path + "')";
        return nullptr;
    }
    std::string file = Resources::FindFile(path, {".json"});
    std::string text;
    if (file.empty() || !ReadFile(file, text)) {
        s.templates[path].missing = true;
        why = "no template at '" + path + "'";
        return nullptr;
    }
    ContentReport report;
    auto doc = content::ParseJson(text, file, report);
    GameObject* root = nullptr;
    content::BuildResult result;
    // A top-level "type" without "objects" marks a configuration asset. It is reported here
    // instead of being handed to the hierarchy builder, and the entry ends up flagged broken.
    if (doc && doc->is_object() && !doc->contains("objects") && doc->contains("type")) {
        report.Add(file, "", "a configuration asset, not a template");
    } else if (doc) {
        // Must stay on the stack for the whole build: nested templates re-enter BuildTemplate, and
        // the cycle and depth checks read it.
        s.loading.push_back(path);
        content::BuildOptions options;
        options.file = file;
        options.report = &report;
        options.sceneId = TEMPLATE_SCENE;
        options.templateFile = true;
        options.dormant = true;
        content::BuildHierarchy(*doc, options, result);
        s.loading.pop_back();
        if (!result.roots.empty()) root = result.roots.front();
    }
    LogReport(report);
    TemplateEntry& e = s.templates[path];  // rehashing may have moved the earlier reference
    if (!root) {
        e.missing = true;
        e.broken = true;
        why = "the template '" + path + "' could not be built";
        return nullptr;
    }
    e.root = root;
    // The flag is kept apart from the object because the template itself stays inactive;
    // TemplateRootActive hands it out.
    e.rootActive = result.rootActive;
    e.ids.clear();
    for (auto& [id, obj] : result.ids) e.ids.emplace_back(id, Ref<Object>(obj));
    // Rebuilt from scratch so that the ids of destroyed roots drop out.
    s.byRoot.clear();
    for (auto& [p, t] : s.templates)
        if (GameObject* r = t.root.Get()) s.byRoot[r->GetInstanceID()] = &t;
    return root;
}

// Finds roots only; a child object of a template gives null.
const TemplateEntry* EntryOfRoot(const GameObject* root) {
    if (!root) return nullptr;
    Cache& s = State();
    auto it = s.byRoot.find(root->GetInstanceID());
    return it == s.byRoot.end() ? nullptr : it->second;
}

// Caches the result even when it is null, so a file with problems is parsed and reported once, not
// on each load.
Object* LoadConfig(Cache& s, const std::string& path, const std::string& file, const std::string& text) {
    ContentReport report;
    std::unique_ptr<Object> asset;
    if (auto doc = content::ParseJson(text, file, report)) asset = content::ReadConfigAsset(*doc, file, LastPart(path), report, false);
    LogReport(report);
    Object* raw = asset.get();
    s.assets["a:" + path] = std::move(asset);
    return raw;
}

}  // namespace

namespace content {
bool IsResourcePath(std::string_view path, std::string& why) { return ValidPath(path, why); }

// Unlike LoadTemplate it logs no warning of its own; the reason goes back to the caller in `why`.
GameObject* LoadTemplateForNesting(std::string_view path, std::string& why) {
    if (!ValidPath(path, why)) return nullptr;
    return BuildTemplate(State(), std::string(path), why);
}
}  // namespace content

const std::vector<std::string>& TextAsset::Extensions() {
    static const std::vector<std::string> e = {".bytes", ".txt", ".json", ".csv", ".xml", ".yaml", ".html"};
    return e;
}

const std::string& Resources::ContentRoot() { return State().root; }

// The cache is dropped by State's comparison, so when the data path comes out unchanged the cached
// assets stay.
void Resources::SetContentRoot(std::string dir) {
    Application::SetDataPath(dir);
    State();  // drops the cache of the previous root
}

namespace {
// The cache key of the first loader of `type`, or empty.
std::string LoaderKey(const Cache& s, std::type_index type, const std::string& path) {
    // Must build the same key as LoadAsset, or provided assets would not be found: loader 1 and
    // "Meshes/Ground" give "L1:Meshes/Ground".
    for (size_t i = 0; i < s.loaders.size(); ++i)
        if (s.loaders[i].type == type) return "L" + std::to_string(i) + ":" + path;
    return "";
}
}  // namespace

bool Resources::Provide(std::string_view pathView, std::type_index type, std::unique_ptr<Object> asset) {
    std::string why;
    if (!ValidPath(pathView, why)) {
        Log::Warning("Resources::Provide: " + why);
        return false;
    }
    Cache& s = State();
    const std::string path(pathView);
    const std::string key = LoaderKey(s, type, path);
    if (key.empty() || !asset) {
        Log::Warning("Resources::Provide: '" + path + "': " + (asset ? "no loader takes assets of this type" : "no asset"));
        return false;
    }
    asset->SetName(path);  // as the loaders name what they read
    // Destroys the asset cached under this key before, if there was one.
    s.assets[key] = std::move(asset);
    return true;
}

// Needs no path check: a path or type that was not cached simply has nothing to erase.
void Resources::Forget(std::string_view pathView, std::type_index type) {
    Cache& s = State();
    const std::string key = LoaderKey(s, type, std::string(pathView));
    if (!key.empty()) s.assets.erase(key);
}

void Resources::UnloadAll() {
    Cache& s = State();
    s.assets.clear();
    // Runs before the map is cleared, because the entries hold the Refs that lead to the roots.
    // Without a running engine the objects are left alone.
    for (auto& [p, t] : s.templates)
        if (GameObject* r = t.root.Get())
            if (Engine::Current()) Object::DestroyImmediate(r);
    s.templates.clear();
    s.byRoot.clear();
    ++s.generation;
}

// Destroys no objects and leaves the other assets cached. Flags for missing templates go too, so
// those paths are tried again.
void Resources::ForgetTemplates() {
    Cache& s = State();
    s.templates.clear();
    s.byRoot.clear();
    ++s.generation;
}

uint64_t Resources::Generation() { return State().generation; }

// The extension is appended, not replaced: "Configs/Params" with ".json" looks for Params.json in
// Configs. An invalid path gives the same empty result as a missing file.
std::string Resources::FindFile(std::string_view path, const std::vector<std::string>& extensions) {
    std::string why;
    if (!ValidPath(path, why)) return {};
    std::string base = ContentRoot() + "/" + std::string(path);
    std::error_code ec;
    for (const auto& ext : extensions) {
        std::string f = base + ext;
        // With the error code overload, a file system error counts as "no such file" instead of
        // throwing.
        if (std::filesystem::is_regular_file(f, ec)) return f;
    }
    return {};
}

// Looks at the disk, not the cache, so an asset added through Provide without a file does not
// count.
bool Resources::Exists(std::string_view path) {
    if (!FindFile(path, {".json"}).empty() || !FindFile(path, TextAsset::Extensions()).empty()) return true;
    for (const auto& l : State().loaders)
        if (!FindFile(path, l.extensions).empty()) return true;
    return false;
}

GameObject* Resources::LoadTemplate(std::string_view path) {
    std::string why;
    GameObject* root = nullptr;
    if (ValidPath(path, why)) {
        Cache& s = State();
        // Must be read before BuildTemplate, which sets the flag itself. The first failure
        // therefore warns and later ones return null quietly; failures that set no flag, such as a
        // cycle, warn each time.
        bool knownMissing = s.templates.count(std::string(path)) && s.templates[std::string(path)].missing;
        root = BuildTemplate(s, std::string(path), why);
        if (!root && knownMissing) return nullptr;  // warned the first time
    }
    if (!root) Log::Warning("Resources: " + why);
    return root;
}

TextAsset* Resources::LoadText(std::string_view path) {
    std::string why;
    if (!ValidPath(path, why)) {
        Log::Warning("Resources: " + why);
        return nullptr;
    }
    Cache& s = State();
    std::string key = "x:" + std::string(path);
    // A cached null is returned as it is, without a second warning. The cast holds because "x:"
    // keys are filled only below, with a TextAsset or null.
    if (auto it = s.assets.find(key); it != s.assets.end()) return static_cast<TextAsset*>(it->second.get());
    std::string file = FindFile(path, TextAsset::Extensions());
    std::string bytes;
    std::unique_ptr<Object> asset;
    if (!file.empty() && ReadFile(file, bytes))
        asset = std::make_unique<TextAsset>(LastPart(path), std::move(bytes));
    else
        Log::Warning("Resources: no text asset at '" + std::string(path) + "'");
    TextAsset* raw = static_cast<TextAsset*>(asset.get());
    s.assets[key] = std::move(asset);
    return raw;
}

// Tries registered loaders first, then a configuration asset and, when asked for a plain Object, a
// template or text file.
Object* Resources::LoadAsset(std::string_view pathView, std::type_index type, bool (*isA)(const Object*)) {
    std::string why;
    if (!ValidPath(pathView, why)) {
        Log::Warning("Resources: " + why);
        return nullptr;
    }
    Cache& s = State();
    std::string path(pathView);
    const bool any = type == std::type_index(typeid(Object));
    // Assets of registered loaders (meshes, textures, ...).
    for (size_t i = 0; i < s.loaders.size(); ++i) {
        const LoaderEntry& l = s.loaders[i];
        // The type must match exactly: asking for a base class does not reach a loader registered
        // for a derived one.
        if (!any && l.type != type) continue;
        std::string key = "L" + std::to_string(i) + ":" + path;
        auto it = s.assets.find(key);
        if (it == s.assets.end()) {
            std::string file = FindFile(path, l.extensions);
            // Not cached as a miss, so a file that appears later is found.
            if (file.empty()) continue;
            ContentReport report;
            std::unique_ptr<Object> asset = l.load(file, path, report);
            LogReport(report);
            if (asset && asset->Name().empty()) asset->SetName(LastPart(path));
            // A null from a failed load is stored as well; later calls pass over this loader
            // without running it again.
            it = s.assets.emplace(key, std::move(asset)).first;
        }
        if (it->second && isA(it->second.get())) return it->second.get();
    }
    // Configuration assets.
    Object* found = nullptr;
    std::string key = "a:" + path;
    if (auto it = s.assets.find(key); it != s.assets.end()) {
        found = it->second.get();
    } else if (std::string file = FindFile(path, {".json"}); !file.empty()) {
        std::string text;
        if (ReadFile(file, text)) {
            // A template file asked for as any object gives the template.
            if (any && text.find("\"objects\"") != std::string::npos) {
                // The text search is a cheap guess. If no template can be built, the file is still
                // tried as a configuration asset.
                if (GameObject* t = LoadTemplate(path)) return t;
            }
            found = LoadConfig(s, path, file, text);
        }
    }
    if (found && isA(found)) return found;
    if (found) {
        Log::Warning("Resources: '" + path + "' is a " + std::string(TypeRegistry::NameOf(found)) + ", not the type asked for");
        return nullptr;
    }
    if (any)
        if (TextAsset* t = LoadText(path)) return t;
    // The key already exists when LoadConfig failed and reported why, or when this miss was logged
    // before; the warning would then be a repeat.
    if (!s.assets.count(key)) {
        s.assets[key] = nullptr;
        Log::Warning("Resources: no asset at '" + path + "'");
    }
    return nullptr;
}

Component* Resources::LoadTemplateComponent(std::string_view path, std::type_index type, bool (*isA)(const Object*)) {
    (void)type;
    // LoadTemplate has already dealt with the warning when it gives null. Otherwise the first
    // matching component on the root wins; children are not searched.
    GameObject* root = LoadTemplate(path);
    if (!root) return nullptr;
    for (const auto& c : root->Components())
        if (isA(c.get())) return c.get();
    Log::Warning("Resources: the template '" + std::string(path) + "' has no component of the type asked for at its root");
    return nullptr;
}

// Appending keeps the indexes in existing cache keys valid. LoadAsset asks the loaders before it
// looks at a cached configuration miss, so a path that failed earlier can still be served by a new
// loader.
void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader load) {
    State().loaders.push_back({type, std::move(extensions), std::move(load)});
}

bool Resources::CheckWithLoaders(const std::string& file, const std::string& path, const std::string& ext,
                                 ContentReport& report) {
    bool ok = true;
    // Runs through the remaining loaders after a failure, so one call collects the problems of
    // them all. `ext` includes the dot; if no loader takes it, the result is true.
    for (const auto& l : State().loaders) {
        if (std::find(l.extensions.begin(), l.extensions.end(), ext) == l.extensions.end()) continue;
        // Tells whether the loader explained its failure; the general message is added only if the
        // count has not moved. A caught exception adds its own line, so it gets no second one.
        size_t before = report.Count();
        std::unique_ptr<Object> asset;
        try {
            asset = l.load(file, path, report);
        } catch (const std::exception& e) {
            report.Add(file, "", std::string("cannot load: ") + e.what());
        }
        if (!asset) {
            ok = false;
            if (report.Count() == before) report.Add(file, "", "cannot be loaded");
        }
    }
    return ok;
}

std::vector<std::pair<std::string, Object*>> Resources::TemplateIds(const GameObject* templateRoot) {
    std::vector<std::pair<std::string, Object*>> out;
    if (const TemplateEntry* e = EntryOfRoot(templateRoot))
        for (const auto& [id, ref] : e->ids)
            if (Object* o = ref.Get()) out.emplace_back(id, o);
    return out;
}

bool Resources::IsTemplateObject(const GameObject* go) { return go && go->SceneId() == TEMPLATE_SCENE; }

// For an object that is not a cached template root, this falls back to its own active flag; null
// gives false.
bool Resources::TemplateRootActive(const GameObject* templateRoot) {
    const TemplateEntry* e = EntryOfRoot(templateRoot);
    return e ? e->rootActive : templateRoot && templateRoot->ActiveSelf();
}

}  // namespace eng
