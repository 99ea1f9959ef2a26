#include "engine/prefs/PreferenceSystem.h"

#include "engine/prefs/PreferenceStore.h"
#include "engine/runtime/Application.h"

namespace eng {

PreferenceSystem::PreferenceSystem() {
    if (PreferenceStore::IsOpen()) return;
    // Failure is logged by the store; the engine still starts, its preferences in memory only.
    m_opened = PreferenceStore::Open(Application::PersistentDataPath());
}

void PreferenceSystem::Shutdown() {
    if (!m_opened) return;
    PreferenceStore::Close();
    m_opened = false;
}

}  // namespace eng
