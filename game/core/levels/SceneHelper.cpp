/*
 * Loads and unloads scenes by name through the engine's scene manager, checking the name first so
 * that a refusal comes back as false.
 */
#include "game/core/levels/SceneHelper.h"

#include "engine/content/SceneManager.h"

namespace ZDGameplay {

void SceneHelper::ReloadScene() {
    eng::Scene active = eng::SceneManager::GetActiveScene();
    LoadSceneByName(active.Name(), eng::LoadSceneMode::Single);
}

bool SceneHelper::LoadSceneByName(const std::string& m_name, eng::LoadSceneMode mode) {
    if (!IsSceneValid(m_name)) return false;
    eng::SceneManager::LoadScene(m_name, mode);
    return true;
}

bool SceneHelper::IsSceneValid(const std::string& m_name) {
    return eng::SceneManager::CanLoad(m_name);
}

bool SceneHelper::UnloadScene(const std::string& m_name) {
    if (!eng::SceneManager::GetSceneByName(m_name).IsValid()) return false;
    // True means the unload was requested; it may still be running when the caller goes on.
    eng::SceneManager::UnloadSceneAsync(m_name);
    return true;
}

}  // namespace ZDGameplay
