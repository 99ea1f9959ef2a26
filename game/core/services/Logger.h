#pragma once
// The logging service: one channel per shared system, each switched on or off by name.
#include <string>
#include <vector>

#include "game/core/SharedSystems.h"

namespace ZDCore {

class Logger {
public:
    /// Channels from an enum's member names (SharedSystems::Systems at boot); all on.
    void Initialise(const eng::EnumInfo& channels);
    size_t ChannelCount() const { return m_names.size(); }
    const std::string& ChannelName(size_t i) const { return m_names.at(i); }
    bool IsEnabled(SharedSystems::Systems system) const;
    bool IsEnabled(const std::string& name) const;
    /// False when no channel has that name.
    bool SetEnabled(const std::string& name, bool enabled);
    void Log(SharedSystems::Systems system, const std::string& message) const;
    void Warning(SharedSystems::Systems system, const std::string& message) const;
    void Error(SharedSystems::Systems system, const std::string& message) const;

private:
    int Index(const std::string& name) const;
    std::vector<std::string> m_names;
    std::vector<bool> m_enabled;
};

}  // namespace ZDCore
