#pragma once
// The base of configuration assets read through one class-wide accessor:
//
//   class ConfigParams : public ZDGameplay::GenericConfig<ConfigParams> { ... };
//   ZD_REGISTER_TYPE(ConfigParams);                       // in ConfigParams.cpp
//   float step = ConfigParams::Instance()->scaleIncreaseAmount;
//
// Instance() loads the asset once: from the resource path named like the type's full name
// ("ConfigParams", "ZDGameplay.Foo"), else from "Configs/" + that name. The result, none included,
// is cached until the resources are dropped or their root changes; then it loads again.
#include <cstdint>
#include <string>
#include <typeinfo>

#include "engine/content/Resources.h"
#include "engine/object/Object.h"
#include "engine/object/Ref.h"
#include "game/core/SceneSingleton.h"

namespace ZDGameplay {

namespace detail {
/// Creates `directory` (relative paths: under the content root) with its parents when missing;
/// false (and logged) when it cannot.
bool EnsureConfigDirectory(const std::string& directory);
}  // namespace detail

template <typename T>
class GenericConfig : public eng::Object {
public:
    static constexpr const char* CONFIG_LOCATION_OLD = "Configs";

    /// The loaded asset, or null when there is none (logged once). Owned by Resources.
    static T* Instance() {
        const uint64_t generation = eng::Resources::Generation();
        if (s_loaded && s_generation == generation) return s_instance.Get();
        s_loaded = true;
        s_generation = generation;
        const std::string name = ResourceName();
        T* found = nullptr;
        // The name alone is tried quietly: configurations normally live under "Configs/".
        if (eng::Resources::Exists(name)) found = eng::Resources::Load<T>(name);
        if (!found) found = eng::Resources::Load<T>(std::string(CONFIG_LOCATION_OLD) + "/" + name);
        s_instance = found;
        return found;
    }
    /// The name the asset is looked up by: the type's full name, namespaces joined by dots.
    static std::string ResourceName() { return ZDCore::Utils::FullTypeName(typeid(T)); }
    /// Creates the directory when missing (tools).
    static bool ValidateDirectory(const std::string& directory) {
        return detail::EnsureConfigDirectory(directory);
    }

protected:
    static inline eng::Ref<T> s_instance;

private:
    static inline bool s_loaded = false;
    static inline uint64_t s_generation = 0;
};

}  // namespace ZDGameplay
