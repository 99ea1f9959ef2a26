#pragma once
// The JSON run report written at exit (`--report PATH`). Subsystems add their figures by key.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class RunReport {
public:
    static void Set(const std::string& key, double value);
    static void Set(const std::string& key, int64_t value);
    static void Set(const std::string& key, int value) { Set(key, static_cast<int64_t>(value)); }
    static void Set(const std::string& key, const std::string& value);
    static void Set(const std::string& key, const char* value) { Set(key, std::string(value)); }
    /// A value given as JSON text (an object or list); invalid JSON is reported as an error and stored as text.
    static void SetJson(const std::string& key, const std::string& json);
    /// Called just before the report is written, to fill in figures that are read at the end.
    static void AddProvider(std::function<void()> provider);
    /// The whole report as JSON text (providers run first).
    static std::string ToJson();
    /// Writes the report; false (and a logged error) when the file cannot be written.
    static bool Write(const std::string& path);
    static void Clear();
    /// A value already set, as JSON text, or empty.
    static std::string GetJson(const std::string& key);
};

/// Running statistics of a series of durations (frame times) in fixed memory, however long the
/// run: a histogram of logarithmic bins, each 1 % wide, from 1 microsecond to 1000 seconds (values
/// outside fall in the end bins). Quantiles are exact to within half a bin (0.5 %); the count,
/// mean and max are exact.
class DurationStats {
public:
    DurationStats();
    void Add(double ms);
    int64_t Count() const { return m_count; }
    double Mean() const { return m_count ? m_sum / static_cast<double>(m_count) : 0.0; }
    double Max() const { return m_max; }
    /// The q-quantile (0..1) of what was added; 0 when nothing was. Quantile(1) is the exact max.
    double Quantile(double q) const;
    /// {"median": .., "p99": .., "max": .., "mean": ..} as JSON text.
    std::string ToJson() const;

    static constexpr double MIN_MS = 1e-3;
    static constexpr double MAX_MS = 1e6;
    static constexpr double BIN_RATIO = 1.01;

private:
    std::vector<int64_t> m_bins;
    int64_t m_count = 0;
    double m_sum = 0.0;
    double m_min = 0.0;
    double m_max = 0.0;
};

/// Resident memory of this process over a run, sampled by game time in fixed memory: every
/// `interval` seconds to begin with, and half as often each time the samples fill up.
class MemoryTrack {
public:
    explicit MemoryTrack(double interval = 10.0, size_t maxSamples = 512);
    /// Takes a sample when `gameSeconds` has reached the next sample time (cheap otherwise), or
    /// when forced (the end of a run). `place`, asked only when a sample is taken, names where the
    /// run is (the scenes loaded): memory is compared between visits of one place.
    void Sample(double gameSeconds, bool force = false, const std::function<std::string()>& place = nullptr);
    /// Records a sample taken elsewhere (what Sample does with the memory it reads); `heapKb` is
    /// the heap in use (0 where unknown).
    void Record(double gameSeconds, int64_t kb, std::string place = {}, int64_t heapKb = 0);
    /// Heap in use by this process now, in KiB: what is allocated and not freed, whatever the
    /// allocator keeps from the system (0 where the C library does not say).
    static int64_t HeapInUseKb();
    /// Resident memory of this process now, in KiB (0 where the system does not say).
    static int64_t ResidentKb();
    /// {"samples": [[seconds, kib, place], ...], "peak_kb": .., "after_first_minute_kb": ..,
    ///  "growth_after_first_minute": ratio, "places_revisited": n, "growth_on_revisit": ratio,
    ///  "revisit_measure": "heap_in_use" or "resident"} as
    /// JSON text. The first growth compares the largest sample after the first minute of game time
    /// with the first sample at or after it. The second is for runs that go from place to place
    /// (towns of different sizes): a place's later visits against its second one, at their peaks
    /// (the first visit may come before a bigger place has raised the allocator's high-water mark);
    /// it is there when some place was visited three times or more, and it compares the heap in use
    /// where that is known: resident memory also counts what the allocator keeps after a bigger
    /// place, which a leak check must not take for a leak.
    std::string ToJson() const;

private:
    struct Point {
        std::string place;
        int64_t heapKb = 0;
        double seconds;
        int64_t kb;
    };
    std::vector<Point> m_samples;
    double m_interval;
    double m_next = 0.0;
    size_t m_max;
    int64_t m_peak = 0;
};

}  // namespace eng
