#pragma once
// Scene loading shortcuts by name.
#include <string>

#include "engine/content/Scene.h"

namespace ZDGameplay {

class SceneHelper {
public:
    /// Loads the active scene again by its name, replacing every scene (survivors stay).
    static void ReloadScene();
    /// False when no scene of that name can be loaded; otherwise queues the load and answers true.
    static bool LoadSceneByName(const std::string& m_name, eng::LoadSceneMode mode);
    /// A scene of that name can be loaded.
    static bool IsSceneValid(const std::string& m_name);
    /// True when a loaded scene has that name; it is then unloaded in the background.
    static bool UnloadScene(const std::string& m_name);
};

}  // namespace ZDGameplay
