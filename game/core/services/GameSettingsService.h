#pragma once
// The remote game settings: read from Configs/GameSettings.json in the content (a file of the same
// name in the data folder overrides it) and delivered on a later frame than the request, as a
// network answer would be.
#include <string>

#include "engine/base/Event.h"
#include "game/core/savedata/JsonValue.h"

namespace ZDCore {

class GameSettingsService {
public:
    /// Starts a request; the settings arrive at the next Deliver() called in a later frame.
    void Request();
    bool RequestPending() const { return m_requested && !m_arrived; }
    bool HaveArrived() const { return m_arrived; }
    /// Called once per frame by its host; delivers a pending request made in an earlier frame.
    void Deliver();
    /// The settings (an empty dictionary until they arrive, or when the files cannot be read).
    const SaveData::JsonValue& Settings() const { return m_settings; }
    /// Where the settings were read from ("" when neither file could be read).
    const std::string& Source() const { return m_source; }
    eng::Event<> SettingsArrived;

private:
    bool m_requested = false;
    bool m_arrived = false;
    long long m_requestFrame = 0;
    SaveData::JsonValue m_settings = SaveData::JsonValue::MakeDictionary();
    std::string m_source;
};

}  // namespace ZDCore
