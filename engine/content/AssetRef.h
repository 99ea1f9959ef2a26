#pragma once
// A field that names an asset by resource path and loads it through Resources on first use.
//
//   AssetRef<ConfigParams> m_config;    // content: "m_config": "Configs/ConfigParams"
//   if (ConfigParams* c = m_config.Get()) ...
#include <string>
#include <utility>

#include "engine/content/Resources.h"
#include "engine/object/Reflect.h"

namespace eng {

template <typename T>
class AssetRef {
public:
    AssetRef() = default;
    explicit AssetRef(std::string path) : m_path(std::move(path)) {}

    const std::string& Path() const { return m_path; }
    void SetPath(std::string path) {
        m_path = std::move(path);
        m_loaded = nullptr;
    }
    bool HasPath() const { return !m_path.empty(); }

    /// The asset, or null when the path is empty or names nothing of type T (logged once by
    /// Resources). Owned by Resources; transient: do not store.
    T* Get() const {
        if (m_path.empty()) return nullptr;
        if (!m_loaded || m_generation != Resources::Generation()) {
            m_loaded = Resources::Load<T>(m_path);
            m_generation = Resources::Generation();
        }
        return m_loaded;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void ReflectValue(FieldVisitor& v, const char* name) {
        v.AssetPath(name, m_path, typeid(T));
        if (v.AssignsFields()) m_loaded = nullptr;
    }

private:
    std::string m_path;
    mutable T* m_loaded = nullptr;
    mutable uint64_t m_generation = 0;
};

}  // namespace eng
