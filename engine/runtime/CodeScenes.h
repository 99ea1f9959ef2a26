#pragma once
// Scenes built in code (demos, benchmarks), loadable by name like scene files.
#include <functional>
#include <string>
#include <vector>

namespace eng {

class CodeScenes {
public:
    using Builder = std::function<void()>;
    /// Registers a builder that creates the scene's root objects in the active scene.
    static void Register(const std::string& name, Builder builder);
    /// The builder, or null when no scene of that name is registered.
    static const Builder* Find(const std::string& name);
    static std::vector<std::string> Names();
};

}  // namespace eng
