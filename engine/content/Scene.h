#pragma once
// A handle to a loaded scene (a set of root objects). Cheap to copy; compare by handle.
#include <string>
#include <vector>

namespace eng {

class GameObject;

enum class LoadSceneMode {
    Single,    ///< the loaded scene replaces every scene but the persistent one, and becomes active
    Additive,  ///< the loaded scene joins the others; the active scene stays
};

class Scene {
public:
    Scene() = default;

    /// False for a default handle and for scenes that were unloaded.
    bool IsValid() const;
    bool IsLoaded() const { return IsValid(); }
    /// The name it was loaded by ("Persistent" for the scene of survivors); empty when invalid.
    const std::string& Name() const;
    int Handle() const { return m_handle; }
    /// The scene's root objects, oldest first (transient).
    std::vector<GameObject*> GetRootGameObjects() const;
    size_t RootCount() const { return GetRootGameObjects().size(); }

    bool operator==(const Scene& o) const { return m_handle == o.m_handle; }
    bool operator!=(const Scene& o) const { return m_handle != o.m_handle; }

    static constexpr int INVALID_HANDLE = -1000;
    explicit Scene(int handle) : m_handle(handle) {}

private:
    int m_handle = INVALID_HANDLE;
};

}  // namespace eng
