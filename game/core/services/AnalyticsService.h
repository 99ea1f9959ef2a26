#pragma once
// Analytics: a local stand-in that appends each event as one JSON line to analytics.jsonl in the data
// folder and raises EventSent (the debug menu lists them).
#include <map>
#include <string>

#include "engine/base/Event.h"
#include "game/core/savedata/JsonValue.h"

namespace ZDCore {

class AnalyticsService {
public:
    using Params = SaveData::JsonValue;  ///< a dictionary of parameters

    explicit AnalyticsService(std::string folder);
    /// Records an event now (name, parameters, time).
    void AddEvent(const std::string& name, const Params& params = Params::MakeDictionary());
    /// Opens (or joins) an event that collects counts until it is closed.
    void AddToOpenEvent(const std::string& name, const std::string& counter, int amount);
    /// Sends and forgets an open event.
    void CloseOpenEvent(const std::string& name);
    const std::map<std::string, int>& CountByName() const { return m_counts; }
    const std::string& FilePath() const { return m_path; }
    /// (name, parameters as JSON text) of every event sent.
    eng::Event<const std::string&, const std::string&> EventSent;

private:
    std::string m_path;
    std::map<std::string, int> m_counts;
    std::map<std::string, Params> m_open;
};

}  // namespace ZDCore
