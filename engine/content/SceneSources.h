#pragma once
// Scenes whose document is made when they are loaded rather than read from content/Scenes: a level
// generated from a number and a seed, say. A source claims a family of scene names; loading one of
// them asks the source for a maker and steps it like a file's read, a slice of CPU per frame for
// background loads, then builds the document as the scene loader builds a file's.
//
//   SceneSources::Register("towns", [](const std::string& n) { return IsTownName(n); },
//                          [](const std::string& n) { return std::make_unique<TownMaker>(n); });
//   SceneManager::LoadSceneAsync("Town4@123");   // made over frames, then built over frames
//
// The scene loader asks scenes built in code first, then the sources, then the files.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace eng {

namespace content {
using Json = nlohmann::ordered_json;
}
class ContentReport;

/// Makes one scene's document, in slices.
class SceneMaker {
public:
    virtual ~SceneMaker() = default;
    /// Works for about `budgetSeconds` of CPU (negative: to the end); true once the document is made.
    virtual bool Step(double budgetSeconds) = 0;
    /// 0 to 1.
    virtual float Progress() const = 0;
    /// Moves the finished document into `out` (called once, after Step returned true). False, with
    /// the problems in `report`, when no document could be made.
    virtual bool Take(content::Json& out, ContentReport& report) = 0;
};

class SceneSources {
public:
    using Claim = std::function<bool(const std::string& name)>;
    using Maker = std::function<std::unique_ptr<SceneMaker>(const std::string& name)>;
    /// Registers (or replaces) the source `kind`: the names it claims (`claim`) and the maker of each.
    static void Register(const std::string& kind, Claim claim, Maker maker);
    static void Unregister(const std::string& kind);
    /// Whether a registered source claims the name.
    static bool Claimed(const std::string& name);
    /// A new maker for the name, or null when no source claims it.
    static std::unique_ptr<SceneMaker> Make(const std::string& name);
    /// A whole document at once (plain loads, tools); false when no source claims the name or it
    /// could not be made (the problems in `report`).
    static bool MakeNow(const std::string& name, content::Json& out, ContentReport& report);
};

}  // namespace eng
