#pragma once
// Loading and unloading scenes by name. A name is a scene file content/Scenes/NAME.json or a scene
// built in code (CodeScenes). Loads made during a frame create their objects at that frame's
// step 4 (after Update): their Awake/OnEnable run then, and the scene-loaded event follows.
//
//   auto op = SceneManager::LoadSceneAsync("MainScene", LoadSceneMode::Single);
//   op->SetAllowSceneActivation(false);   // waits at progress 0.9
//   ...                                   // later: op->SetAllowSceneActivation(true);
//
// Objects marked with Object::DontDestroyOnLoad move to the persistent scene and survive every load.
#include <memory>
#include <string>

#include "engine/base/Event.h"
#include "engine/content/AsyncOperation.h"
#include "engine/content/Scene.h"

namespace eng {

class GameObject;

class SceneManager {
public:
    /// Queues a load; the objects appear at step 4 of this frame (of the next one when called after it).
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    /// Reads the scene in the background; its objects appear at the first step 4 after the file is
    /// read and activation is allowed. Headless engines wait for the read at the first step 4, so
    /// runs repeat frame for frame. Unknown names give a finished, failed operation (logged).
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    /// Destroys the scene's objects at the next step 4. Null when no loaded scene has that name
    /// (or it is the only one).
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
    /// Loads at once, outside the frame (the app's first scene, tools and tests). False when the
    /// name cannot be loaded.
    static bool LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);

    /// Whether a scene of that name exists (a file or a scene built in code).
    static bool CanLoad(const std::string& name);
    /// The file of a scene name (it may not exist).
    static std::string SceneFile(const std::string& name);

    /// The scene new root objects go to.
    static Scene GetActiveScene();
    /// False when the scene is not loaded.
    static bool SetActiveScene(Scene scene);
    /// The first loaded scene with that name (invalid when none).
    static Scene GetSceneByName(const std::string& name);
    /// Loaded scenes, the persistent one excluded.
    static int SceneCount();
    static Scene GetSceneAt(int index);
    static Scene PersistentScene();
    /// Moves a root object (and its hierarchy) to a loaded scene.
    static bool MoveGameObjectToScene(GameObject* go, Scene scene);

    /// After a scene's objects are awake.
    static Event<Scene, LoadSceneMode>& SceneLoaded() { return s_sceneLoaded; }
    /// After a scene's objects are destroyed.
    static Event<Scene>& SceneUnloaded() { return s_sceneUnloaded; }
    /// (previous, new) active scene.
    static Event<Scene, Scene>& ActiveSceneChanged() { return s_activeSceneChanged; }

private:
    static inline Event<Scene, LoadSceneMode> s_sceneLoaded;
    static inline Event<Scene> s_sceneUnloaded;
    static inline Event<Scene, Scene> s_activeSceneChanged;
};

}  // namespace eng
