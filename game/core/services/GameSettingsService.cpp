/*
 * Request only notes the frame; Deliver reads the files in a later one, trying the override first,
 * and sends SettingsArrived once. Settings count as arrived even when neither file can be read, so
 * nobody waits forever.
 */
#include "game/core/services/GameSettingsService.h"

#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/runtime/Application.h"
#include "engine/base/Time.h"

namespace ZDCore {

void GameSettingsService::Request() {
    // Later requests are ignored, even after arrival, so the files are not read again.
    if (m_requested) return;
    m_requested = true;
    m_requestFrame = eng::Time::FrameCount();
}

// Writes to out only on success, so a failed read keeps the previous settings. A missing file
// fails silently.
static bool ReadJson(const std::string& path, SaveData::JsonValue& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    auto parsed = SaveData::JsonValue::Parse(ss.str());
    if (!parsed || !parsed->IsDictionary()) {
        eng::Log::Warning("game settings: " + path + " is not a JSON object; ignored");
        return false;
    }
    out = std::move(*parsed);
    return true;
}

void GameSettingsService::Deliver() {
    if (!m_requested || m_arrived || eng::Time::FrameCount() <= m_requestFrame) return;
    const std::string overridePath = eng::Application::PersistentDataPath() + "/GameSettings.json";
    const std::string contentPath = eng::Application::DataPath() + "/Configs/GameSettings.json";
    if (ReadJson(overridePath, m_settings))
        m_source = overridePath;
    else if (ReadJson(contentPath, m_settings))
        m_source = contentPath;
    else
        eng::Log::Warning("game settings: none found; playing with defaults");
    // Set before the event, so listeners already see HaveArrived() as true.
    m_arrived = true;
    SettingsArrived.Send();
}

}  // namespace ZDCore
