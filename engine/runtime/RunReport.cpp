/*
 * Collects named figures into one process-wide JSON object, and condenses long series of durations
 * and memory samples into bounded storage that can be printed as JSON text. Figures go in by key
 * at any time; producing the report first runs the registered providers, which may set further
 * keys, then dumps the object, and writing it to disk goes through that same step. The duration
 * and memory classes keep their own state and never touch the report: their JSON text reaches it
 * only if a caller passes it on.
 */
#include "engine/runtime/RunReport.h"

#include <map>
#include <vector>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/base/Log.h"

namespace eng {
namespace {
struct State {
    // Keeps keys in the order they were first set, which is the order the report prints them;
    // setting a key again replaces its value in place.
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    std::vector<std::function<void()>> providers;
};
// Built on first use, so figures can be set even while other static objects are still being
// constructed.
State& S() {
    static State s;
    return s;
}
}  // namespace

void RunReport::Set(const std::string& key, double value) { S().values[key] = value; }
void RunReport::Set(const std::string& key, int64_t value) { S().values[key] = value; }
void RunReport::Set(const std::string& key, const std::string& value) { S().values[key] = value; }

void RunReport::SetJson(const std::string& key, const std::string& json) {
    // The last argument turns exceptions off: bad text gives a discarded value, tested next,
    // instead of a throw.
    auto parsed = nlohmann::ordered_json::parse(json, nullptr, false);
    if (parsed.is_discarded()) {
        Log::Error("run report: the value of '" + key + "' is not valid JSON");
        S().values[key] = json;
        return;
    }
    S().values[key] = std::move(parsed);
}

void RunReport::AddProvider(std::function<void()> provider) { S().providers.push_back(std::move(provider)); }

std::string RunReport::ToJson() {
    // Iterates over a copy, because a provider may itself call AddProvider and reallocate the
    // list. One added that way first runs at the next ToJson. Every call runs the providers again,
    // so they should set values rather than accumulate them.
    auto providers = S().providers;
    for (auto& p : providers) p();
    return S().values.dump(2);
}

bool RunReport::Write(const std::string& path) {
    // Built before the file is opened, since opening truncates whatever the path held.
    std::string text = ToJson();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Error("cannot write the run report to '" + path + "'");
        return false;
    }
    out << text << "\n";
    return static_cast<bool>(out);
}

void RunReport::Clear() {
    S().values = nlohmann::ordered_json::object();
    S().providers.clear();
}

// Does not run the providers, so a figure they fill in is absent until ToJson has run. A stored
// string comes back with its JSON quotes.
std::string RunReport::GetJson(const std::string& key) {
    auto it = S().values.find(key);
    return it == S().values.end() ? std::string() : it->dump();
}

namespace {
const double LOG_RATIO = std::log(DurationStats::BIN_RATIO);
// Comes to 2084 bins. It must stay below LOG_RATIO, because constants in one file are initialised
// in order of declaration.
const size_t BIN_COUNT =
    static_cast<size_t>(std::ceil(std::log(DurationStats::MAX_MS / DurationStats::MIN_MS) / LOG_RATIO)) + 1;
}  // namespace

DurationStats::DurationStats() : m_bins(BIN_COUNT, 0) {}

void DurationStats::Add(double ms) {
    if (!(ms >= 0.0)) ms = 0.0;  // NaN and negatives (a clock stepping back) count as zero
    size_t bin = 0;
    if (ms > MIN_MS) {
        // For 16.6 ms, ln(16600) / ln(1.01) is about 976.6, so bin 976. The limit is checked while
        // b is still a double, as casting infinity or a huge value to size_t is undefined.
        const double b = std::floor(std::log(ms / MIN_MS) / LOG_RATIO);
        bin = b >= static_cast<double>(BIN_COUNT - 1) ? BIN_COUNT - 1 : static_cast<size_t>(b);
    }
    ++m_bins[bin];
    // The first sample replaces the initial 0, which would otherwise remain the minimum; m_count
    // must therefore be raised after these two lines.
    m_min = m_count == 0 ? ms : std::min(m_min, ms);
    m_max = m_count == 0 ? ms : std::max(m_max, ms);
    ++m_count;
    m_sum += ms;
}

// Walks the bins until the running count passes the wanted rank. With 100 samples, q = 0.99 gives
// rank 98 counting from 0, the second largest.
double DurationStats::Quantile(double q) const {
    if (m_count == 0) return 0.0;
    if (q >= 1.0) return m_max;
    if (q <= 0.0) return m_min;
    // The same rank the sorted list would give: the sample nearest to q * (n - 1).
    const int64_t rank = static_cast<int64_t>(q * static_cast<double>(m_count - 1) + 0.5);
    int64_t seen = 0;
    for (size_t i = 0; i < m_bins.size(); ++i) {
        seen += m_bins[i];
        if (seen > rank) {
            // The bin's geometric middle, kept inside what was actually seen.
            const double mid = MIN_MS * std::exp((static_cast<double>(i) + 0.5) * LOG_RATIO);
            // Bin 0 also takes everything down to zero, so it has no geometric middle and the
            // minimum stands in. The clamp makes a series of equal values come back exactly.
            return std::clamp(i == 0 ? m_min : mid, m_min, m_max);
        }
    }
    return m_max;
}

std::string DurationStats::ToJson() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "{\"median\": %.6f, \"p99\": %.6f, \"max\": %.6f, \"mean\": %.6f}", Quantile(0.5),
                  Quantile(0.99), Max(), Mean());
    return buf;
}

// A zero, negative or NaN interval becomes 10 seconds. At least 4 samples are allowed, so thinning
// leaves two or more.
MemoryTrack::MemoryTrack(double interval, size_t maxSamples)
    : m_interval(interval > 0.0 ? interval : 10.0), m_max(std::max<size_t>(maxSamples, 4)) {}

int64_t MemoryTrack::ResidentKb() {
    // The second figure of /proc/self/statm: resident pages.
    std::ifstream in("/proc/self/statm");
    long long size = 0, resident = 0;
    if (!(in >> size >> resident)) return 0;
    // Pages to KiB: with 4096-byte pages, 2500 pages give 10000.
    return static_cast<int64_t>(resident) * (static_cast<int64_t>(sysconf(_SC_PAGESIZE)) / 1024);
}

void MemoryTrack::Sample(double gameSeconds, bool force, const std::function<std::string()>& place) {
    if (gameSeconds < m_next && !force) return;
    Record(gameSeconds, ResidentKb(), place ? place() : std::string(), HeapInUseKb());
}

int64_t MemoryTrack::HeapInUseKb() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 m = mallinfo2();
    // Large blocks that malloc maps directly are not part of uordblks, so hblkhd is added.
    return static_cast<int64_t>((m.uordblks + m.hblkhd) / 1024);
#else
    return 0;
#endif
}

void MemoryTrack::Record(double gameSeconds, int64_t kb, std::string place, int64_t heapKb) {
    // Held apart from the samples, so a peak survives when thinning drops the sample that showed
    // it.
    m_peak = std::max(m_peak, kb);
    m_samples.push_back({std::move(place), heapKb, gameSeconds, kb});
    m_next = gameSeconds + m_interval;
    // With a limit of 4 and a 10 second interval, samples at 0, 10, 20 and 30 shrink to 0 and 20,
    // and the next is due at 40. Counting from the last one kept, not the newest, keeps the
    // spacing even.
    if (m_samples.size() >= m_max) {
        // Keep every other sample (the first always) and sample half as often from now on.
        size_t w = 0;
        for (size_t r = 0; r < m_samples.size(); r += 2) m_samples[w++] = m_samples[r];
        m_samples.resize(w);
        m_interval *= 2.0;
        m_next = m_samples.back().seconds + m_interval;
    }
}

std::string MemoryTrack::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    nlohmann::ordered_json samples = nlohmann::ordered_json::array();
    for (const Point& p : m_samples) {
        // The place is written here even when empty, so the heap figure is always the fourth
        // element.
        if (p.heapKb > 0) samples.push_back({p.seconds, p.kb, p.place, p.heapKb});
        else if (p.place.empty()) samples.push_back({p.seconds, p.kb});
        else samples.push_back({p.seconds, p.kb, p.place});
    }
    j["samples"] = std::move(samples);
    j["peak_kb"] = m_peak;
    const Point* base = nullptr;
    int64_t later = 0;
    for (const Point& p : m_samples) {
        if (p.seconds < 60.0) continue;
        if (!base) base = &p;
        // Includes the base sample itself, so the growth is never below zero.
        later = std::max(later, p.kb);
    }
    if (base && base->kb > 0) {
        j["after_first_minute_kb"] = base->kb;
        j["growth_after_first_minute"] = static_cast<double>(later - base->kb) / static_cast<double>(base->kb);
    }
    // Visits: runs of samples at one place. Per place, the peak of each visit.
    const bool heap = std::all_of(m_samples.begin(), m_samples.end(),
                                  [](const Point& p) { return p.place.empty() || p.heapKb > 0; });
    std::map<std::string, std::vector<int64_t>> visits;
    const std::string* current = nullptr;
    for (const Point& p : m_samples) {
        if (p.place.empty()) continue;
        std::vector<int64_t>& peaks = visits[p.place];
        // Samples without a place were skipped above and do not end a visit: A, none, A is one
        // visit to A, while A, B, A is two.
        if (!current || *current != p.place) peaks.push_back(0);
        current = &p.place;
        // Heap figures are used only if every sample with a place has one, so the two measures are
        // never mixed in a comparison.
        peaks.back() = std::max(peaks.back(), heap ? p.heapKb : p.kb);
    }
    int revisited = 0;
    double growth = 0.0;
    for (const auto& [place, peaks] : visits) {
        // Visit peaks of 300, 400, 420 and 440 give (440 - 400) / 400 = 0.1; the first is ignored.
        // A baseline of zero is skipped because it is the divisor.
        if (peaks.size() < 3 || peaks[1] <= 0) continue;
        ++revisited;
        for (size_t v = 2; v < peaks.size(); ++v)
            growth = std::max(growth, static_cast<double>(peaks[v] - peaks[1]) / static_cast<double>(peaks[1]));
    }
    j["places_revisited"] = revisited;
    if (revisited > 0) {
        j["growth_on_revisit"] = growth;
        j["revisit_measure"] = heap ? "heap_in_use" : "resident";
    }
    return j.dump();
}

}  // namespace eng
