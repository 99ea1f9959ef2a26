#pragma once
// Content loaded by resource path: "Prefabs/Screens/StartScreen" is the file
// <content root>/Prefabs/Screens/StartScreen.json. Each asset is loaded once and cached.
//
//   GameObject* screen = Resources::Load<GameObject>("Prefabs/Screens/StartScreen");  // a template
//   Screen* model = Resources::Load<Screen>("Prefabs/Screens/StartScreen");           // its root's Screen
//   ConfigParams* params = Resources::Load<ConfigParams>("Configs/ConfigParams");     // a configuration asset
//   TextAsset* ghost = Resources::Load<TextAsset>("GhostData/Track_l3_g0");           // .bytes, .txt, ...
//
// A path that names nothing of the asked type gives null and a logged warning. Templates are
// dormant hierarchies (never awoken, in no scene): Instantiate copies them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/content/TextAsset.h"
#include "engine/object/Object.h"

namespace eng {

class GameObject;
class Component;

class Resources {
public:
    /// The asset at `path` as a T, or null. Owned by Resources (templates by the engine): valid
    /// until UnloadAll, a change of content root, or (templates) the engine's shutdown.
    template <typename T>
    static T* Load(std::string_view path) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return LoadTemplate(path);
        } else if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(LoadTemplateComponent(path, typeid(T), &IsA<T>));
        } else if constexpr (std::is_same_v<T, TextAsset>) {
            return LoadText(path);
        } else {
            static_assert(std::is_base_of_v<Object, T>, "assets derive from Object");
            return dynamic_cast<T*>(LoadAsset(path, typeid(T), &IsA<T>));
        }
    }

    static GameObject* LoadTemplate(std::string_view path);
    static TextAsset* LoadText(std::string_view path);
    /// A configuration asset or an asset of a registered loader, checked with `isA`.
    static Object* LoadAsset(std::string_view path, std::type_index type, bool (*isA)(const Object*));
    static Component* LoadTemplateComponent(std::string_view path, std::type_index type, bool (*isA)(const Object*));

    /// True when some file exists for the path (any extension a loader knows).
    static bool Exists(std::string_view path);
    /// The file for a path with one of the extensions, or empty when there is none.
    static std::string FindFile(std::string_view path, const std::vector<std::string>& extensions);

    /// The folder resource paths start from. Default: the source tree's content/ folder.
    static const std::string& ContentRoot();
    /// Changes the folder (tests, tools); drops every cached asset and reads its layer table.
    static void SetContentRoot(std::string dir);
    /// Drops every cached asset; pointers handed out before become invalid.
    static void UnloadAll();
    /// Forgets the cached templates (their objects belong to an engine that is going away).
    static void ForgetTemplates();
    /// Bumped whenever cached assets are dropped (AssetRef reloads then).
    static uint64_t Generation();

    /// Loads further asset kinds (meshes, textures, fonts, clips): Load<T> with T == `type` (or
    /// Load<Object>) tries files at the path with these extensions, in order. `load` gets the file
    /// name and the resource path; it returns null after reporting what is wrong.
    using Loader = std::function<std::unique_ptr<Object>(const std::string& file, const std::string& path,
                                                         ContentReport& report)>;
    static void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader load);
    /// Keeps an asset made in code (a generated level's ground mesh, say) under a resource path, as
    /// if the first loader of `type` had read it from a file there: Load<T> gives it from then on,
    /// until Forget, UnloadAll or a new content root. Replaces what was cached there for that loader
    /// (pointers to the old asset become invalid). False, logged, when the path is not a resource
    /// path, no loader takes `type` or there is no asset. The asset is named by its path.
    static bool Provide(std::string_view path, std::type_index type, std::unique_ptr<Object> asset);
    /// Drops what is cached under the path for the first loader of `type` (pointers to it become
    /// invalid); the next Load reads the files again.
    static void Forget(std::string_view path, std::type_index type);
    /// Runs the loaders that take files with extension `ext` on `file`, without caching (content
    /// checks). False when one of them fails.
    static bool CheckWithLoaders(const std::string& file, const std::string& path, const std::string& ext,
                                 ContentReport& report);

    /// The content ids of a loaded template's objects and components (nested templates' ones as
    /// "instance/inner"), for tools. Empty for anything else.
    static std::vector<std::pair<std::string, Object*>> TemplateIds(const GameObject* templateRoot);
    /// True for the root or any object of a loaded template.
    static bool IsTemplateObject(const GameObject* go);
    /// The active flag the template's file gives its root (templates themselves stay inactive).
    static bool TemplateRootActive(const GameObject* templateRoot);

private:
    template <typename T>
    static bool IsA(const Object* o) {
        return dynamic_cast<const T*>(o) != nullptr;
    }
};

}  // namespace eng
