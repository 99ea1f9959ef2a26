/*
 * Visits a scene reference as its bare name; validation accepts an empty name, because scenes are
 * optional, but reports one that cannot be loaded.
 */
#include "game/core/levels/SceneReference.h"

#include "engine/content/SceneManager.h"

namespace ZDGameplay {

void SceneReference::ReflectValue(eng::FieldVisitor& v, const char* name) {
    v.Value(name, m_name);
    if (v.Validates() && !m_name.empty() && !eng::SceneManager::CanLoad(m_name))
        v.Problem(std::string(name ? name : "scene") + ": no scene '" + m_name + "' (neither Scenes/" + m_name +
                  ".json nor a scene built in code)");
}

}  // namespace ZDGameplay
