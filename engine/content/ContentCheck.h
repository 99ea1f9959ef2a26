#pragma once
// Checks every content file of a folder the way the game loads them: templates, scenes,
// configuration assets, the layer and tag table, and files of registered asset loaders.
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/ContentError.h"

namespace eng {

/// The problems of every file under `dir` (the folder is used as the content root meanwhile).
/// Objects are built dormant (nothing awakes) in the running engine, or in a headless one made for it.
ContentReport CheckContent(const std::string& dir, int* fileCount = nullptr);

/// A rule a game's scenes keep beyond what loading them checks (a stage's layout, say): it reports
/// what breaks it, and passes over scenes it does not apply to.
using SceneCheck =
    std::function<void(const nlohmann::ordered_json& scene, const std::string& file, ContentReport& report)>;
/// Adds a rule that CheckContent applies to every scene (Scenes/*.json) after loading it.
void RegisterSceneCheck(SceneCheck check);
/// Checks one scene document as CheckContent checks a scene file: built dormant, its assets
/// looked up under the content root in use, and the registered rules applied.
void CheckSceneDocument(const nlohmann::ordered_json& scene, const std::string& file, ContentReport& report);

/// Prints each problem as `file: /json/pointer: message` and a summary; true when there is none.
bool CheckContentFolder(const std::string& dir);

}  // namespace eng
