#pragma once
// Builds the objects of a template or scene document. Include from .cpp files only.
//
// Document: {"objects": [entry, ...]}. An entry is one game object:
//   "id"         content id (integer or string), unique in the file; references use it
//   "name"       text (default "GameObject", or the nested template's name)
//   "parent"     id of the parent entry (or of an object in a nested template, "instance/inner");
//                none: a root
//   "active"     bool (default true)
//   "layer"      layer name (or number), "tag" tag name, both from the project table
//   "transform"  the Transform's fields ("m_localPosition", "m_localRotation", "m_localScale")
//   "components" [{"type": registered name, "id": id, "enabled": bool, "fields": {...}}, ...]
//   "template"   resource path of a template to copy here instead of a new object; its objects
//                take the ids "<this id>/<id in the template>"
//   "overrides"  with "template": [{"target": id in the template (none: its root),
//                "fields": {...}} for components, or name/active/layer/tag/transform for objects]
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/content/ContentJson.h"

namespace eng {
class GameObject;
class Object;
class Transform;
}  // namespace eng

namespace eng::content {

/// Deepest chain of parents one content file may build, and deepest nesting of templates in
/// templates; deeper content is a content error.
constexpr int MAX_PARENT_DEPTH = 1000;  // Transform::MAX_DEPTH
constexpr int MAX_TEMPLATE_NESTING = 32;

struct BuildOptions {
    std::string file;                 ///< names the document in reports
    ContentReport* report = nullptr;  ///< required
    Transform* parent = nullptr;      ///< roots go under it (null: scene roots)
    int sceneId = 0;                  ///< for roots without a parent
    bool templateFile = false;        ///< exactly one root
    bool dormant = false;             ///< roots stay inactive (templates, content checks)
    bool checkAssets = false;         ///< report asset paths that name nothing
    bool holdRoots = false;           ///< roots stay inactive, their flags kept aside (built over frames)
};

struct BuildResult {
    std::vector<GameObject*> roots;
    std::vector<std::pair<std::string, Object*>> ids;  ///< every content id, nested ones included
    bool rootActive = true;                            ///< the file's active flag of the first root
    std::vector<bool> rootActiveFlags;                 ///< each root's flag (dormant or held roots)
};

/// Builds under an activation hold of its own: Awake/OnEnable run when the caller's outermost
/// hold ends (or at return when there is none). Problems go to the report; never throws.
bool BuildHierarchy(const Json& doc, const BuildOptions& options, BuildResult& result);

/// A build that can run a slice at a time (scene loads spread over frames). The document, options
/// and result must outlive it. Each step holds activation for its own length; objects that others
/// destroy between two steps are left out of the rest of the build.
class HierarchyBuild {
public:
    HierarchyBuild(const Json& doc, const BuildOptions& options, BuildResult& result);
    ~HierarchyBuild();
    HierarchyBuild(const HierarchyBuild&) = delete;
    HierarchyBuild& operator=(const HierarchyBuild&) = delete;
    /// Works for about `budgetSeconds` (negative: to the end); true once the build is done.
    bool Step(double budgetSeconds);
    bool Done() const { return m_done; }
    bool Succeeded() const;
    /// 0 to 1.
    float Progress() const;

private:
    struct Impl;
    const Json& m_doc;
    BuildOptions m_options;
    std::unique_ptr<Impl> m_impl;
    bool m_done = false;
    bool m_failed = false;
};

/// A new configuration asset from its document ({"type": name, "fields": {...}}); null when the
/// type is unknown. Problems go to `report`.
std::unique_ptr<Object> ReadConfigAsset(const Json& doc, const std::string& file, const std::string& name,
                                        ContentReport& report, bool checkAssets);

/// The checker of asset paths used when `checkAssets` is set.
bool AssetPathExists(const std::string& path, const std::type_info& type, std::string& why);

}  // namespace eng::content
