#include "engine/content/ContentCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_set>
#include <vector>

#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/content/HierarchyBuilder.h"
#include "engine/content/LayerTagTable.h"
#include "engine/content/Resources.h"
#include "engine/object/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Engine.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

void CheckHierarchy(const content::Json& doc, const std::string& file, bool scene, ContentReport& report) {
    content::BuildOptions options;
    options.file = file;
    options.report = &report;
    options.sceneId = GameObject::TEMPLATE_SCENE;
    options.templateFile = !scene;
    options.dormant = true;
    options.checkAssets = true;
    content::BuildResult result;
    content::BuildHierarchy(doc, options, result);
    for (GameObject* root : result.roots) Object::DestroyImmediate(root);
}

std::vector<SceneCheck>& SceneChecks() {
    static std::vector<SceneCheck> checks;
    return checks;
}

}  // namespace

void RegisterSceneCheck(SceneCheck check) {
    SceneChecks().push_back(std::move(check));
}

void CheckSceneDocument(const nlohmann::ordered_json& scene, const std::string& file, ContentReport& report) {
    CheckHierarchy(scene, file, true, report);
    for (const SceneCheck& check : SceneChecks()) check(scene, file, report);
}

ContentReport CheckContent(const std::string& dir, int* fileCount) {
    ContentReport report;
    int files = 0;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        report.Add(dir, "", "not a folder");
        if (fileCount) *fileCount = 0;
        return report;
    }
    std::unique_ptr<Engine> own;
    fs::path scratch;
    if (!Engine::Current()) {
        // An engine of its own, whose saved values go to a scratch folder: checks touch no player data.
        scratch = fs::temp_directory_path(ec) / ("zd-content-check-" + std::to_string(::getpid()));
        fs::create_directories(scratch, ec);
        EngineConfig config;
        config.headless = true;
        config.installModules = false;
        config.dataDir = scratch.string();
        own = std::make_unique<Engine>(config);
    }
    const std::string previousRoot = Application::DataPath();
    // Nested templates load through Resources, which logs their problems; each file reports its
    // own, so the log is held and only what the report does not say is passed on.
    auto log = std::make_unique<LogCapture>();
    Resources::SetContentRoot(dir);

    std::vector<fs::path> paths;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec)) paths.push_back(it->path());
    std::sort(paths.begin(), paths.end());

    // The table first: templates and scenes name its layers and tags.
    const std::string tableFile = (fs::path(dir) / LayerTagTable::FILE_NAME).string();
    if (fs::is_regular_file(tableFile, ec)) {
        ++files;
        LayerTagTable::LoadFile(tableFile, report);
    }

    for (const fs::path& p : paths) {
        std::string file = p.string();
        std::string rel = fs::relative(p, dir, ec).generic_string();
        if (ec || fs::path(rel) == fs::path(LayerTagTable::FILE_NAME)) continue;
        std::string ext = p.extension().string();
        if (ext == ".json") {
            ++files;
            std::ifstream in(p, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            auto doc = content::ParseJson(ss.str(), file, report);
            if (!doc) continue;
            bool scene = rel.rfind("Scenes/", 0) == 0 && rel.find('/', 7) == std::string::npos;
            if (scene) {
                CheckSceneDocument(*doc, file, report);
            } else if (doc->is_object() && doc->contains("objects")) {
                CheckHierarchy(*doc, file, scene, report);
            } else if (doc->is_object() && doc->contains("type")) {
                std::string name = p.stem().string();
                content::ReadConfigAsset(*doc, file, name, report, true);
            } else if (rel.rfind("Prefabs/", 0) == 0 || rel.rfind("Scenes/", 0) == 0) {
                report.Add(file, "",
                           "neither a template or scene ({\"objects\": [...]}) nor a configuration asset "
                           "({\"type\": ..., \"fields\": {...}})");
            }
            // Elsewhere a JSON document that is neither is plain data (remote settings, ghost runs),
            // loaded as text by whoever reads it: parsing is all there is to check.
            continue;
        }
        // Files of registered loaders (models, textures, sounds, fonts) load once to be checked.
        Resources::CheckWithLoaders(file, rel.substr(0, rel.size() - ext.size()), ext, report);
        ++files;
    }

    Resources::SetContentRoot(previousRoot);
    std::vector<LogMessage> held = log->Messages();
    log.reset();
    // Every error logged meanwhile is a problem of the check (a nested template's, say): counted
    // and printed with the rest. Warnings pass on to the log.
    std::unordered_set<std::string> reported;
    for (const auto& e : report.Errors()) reported.insert(e.ToString());
    for (const LogMessage& m : held) {
        if (m.type == LogType::Log || reported.count(m.message)) continue;
        if (m.type == LogType::Warning) {
            Log::Write(m.type, m.message);
        } else {
            report.Add("", "", m.message);
            reported.insert(m.message);
        }
    }
    if (own) {
        own.reset();
        fs::remove_all(scratch, ec);
    }
    if (fileCount) *fileCount = files;
    return report;
}

bool CheckContentFolder(const std::string& dir) {
    int files = 0;
    ContentReport report = CheckContent(dir, &files);
    for (const auto& e : report.Errors()) std::fprintf(stderr, "%s\n", e.ToString().c_str());
    std::fprintf(stderr, "content check: %d file(s), %zu problem(s)\n", files, report.Count());
    return report.Ok();
}

}  // namespace eng
