/*
 * Turns each event into one JSON line, appends it to the file, counts it by name and tells the
 * listeners. Open events gather counters in memory until CloseOpenEvent sends them through
 * AddEvent like the others; one that is never closed is never written.
 */
#include "game/core/services/AnalyticsService.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "game/presentation/TimeUtils.h"

namespace ZDCore {

AnalyticsService::AnalyticsService(std::string folder) : m_path(std::move(folder) + "/analytics.jsonl") {}

void AnalyticsService::AddEvent(const std::string& name, const Params& params) {
    SaveData::JsonValue line = SaveData::JsonValue::MakeDictionary();
    line.Set("name", name);
    line.Set("params", params.IsDictionary() ? params : Params::MakeDictionary());
    line.Set("time", static_cast<int64_t>(TimeUtils::GetEpochTimeMills()));
    line.Set("game_time", eng::Time::GameTime());
    std::string text = line.Serialize();
    // A failed open loses only the line in the file: the count and EventSent below still follow.
    if (FILE* f = std::fopen(m_path.c_str(), "ab")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fputc('\n', f);
        std::fclose(f);
    } else {
        eng::Log::Warning("analytics: cannot append to " + m_path);
    }
    ++m_counts[name];
    EventSent.Send(name, params.Serialize());
}

// A counter not yet present starts from 0, so adding 2 and then 3 stores 5.
void AnalyticsService::AddToOpenEvent(const std::string& name, const std::string& counter, int amount) {
    Params& p = m_open[name];
    if (!p.IsDictionary()) p = Params::MakeDictionary();
    const SaveData::JsonValue* cur = p.Find(counter);
    p.Set(counter, static_cast<int32_t>((cur ? cur->AsLong() : 0) + amount));
}

void AnalyticsService::CloseOpenEvent(const std::string& name) {
    auto it = m_open.find(name);
    if (it == m_open.end()) return;
    // Taken out of the map before sending, so a listener that adds to the same name opens a fresh
    // event.
    Params p = std::move(it->second);
    m_open.erase(it);
    AddEvent(name, p);
}

}  // namespace ZDCore
