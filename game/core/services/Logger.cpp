/*
 * Keeps one on/off switch per channel and passes a message to the engine log only while its
 * channel is on. Initialise has to run first: until then the list is empty and messages are
 * dropped. Lookups by name search the list, while lookups by enum value index it directly, so the
 * two agree only if the enum's members are listed in value order from 0.
 */
#include "game/core/services/Logger.h"

#include "engine/base/Log.h"

namespace ZDCore {

void Logger::Initialise(const eng::EnumInfo& channels) {
    m_names.clear();
    for (const auto& [name, value] : channels.members) m_names.push_back(name);
    m_enabled.assign(m_names.size(), true);
}

int Logger::Index(const std::string& name) const {
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == name) return static_cast<int>(i);
    return -1;
}

bool Logger::IsEnabled(SharedSystems::Systems system) const {
    auto i = static_cast<size_t>(system);
    // A negative value becomes huge in the cast, so this one bound check turns it away too.
    return i < m_enabled.size() && m_enabled[i];
}

bool Logger::IsEnabled(const std::string& name) const {
    int i = Index(name);
    return i >= 0 && m_enabled[static_cast<size_t>(i)];
}

bool Logger::SetEnabled(const std::string& name, bool enabled) {
    int i = Index(name);
    if (i < 0) return false;
    m_enabled[static_cast<size_t>(i)] = enabled;
    return true;
}

static std::string Prefix(SharedSystems::Systems s) {
    const char* n = eng::EnumTraits<SharedSystems::Systems>::Info().NameOf(static_cast<int64_t>(s));
    return std::string("[") + (n ? n : "?") + "] ";
}

void Logger::Log(SharedSystems::Systems s, const std::string& m) const {
    if (IsEnabled(s)) eng::Log::Info(Prefix(s) + m);
}
void Logger::Warning(SharedSystems::Systems s, const std::string& m) const {
    if (IsEnabled(s)) eng::Log::Warning(Prefix(s) + m);
}
void Logger::Error(SharedSystems::Systems s, const std::string& m) const {
    if (IsEnabled(s)) eng::Log::Error(Prefix(s) + m);
}

}  // namespace ZDCore
