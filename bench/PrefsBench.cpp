// Preference store: 10,000 writes, then one Save that commits them all (file on the real disk,
// full syncs). The writes are compared with the same inserts into a bare hash map.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/prefs/PreferenceStore.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

constexpr int WRITES = 10000;

std::vector<std::string> MakeKeys() {
    std::vector<std::string> keys;
    keys.reserve(WRITES);
    for (int i = 0; i < WRITES; ++i) {
        std::string key = "Resource_";
        key += std::to_string(i);
        keys.push_back(std::move(key));
    }
    return keys;
}

double Microseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Every round changes all 10,000 values (ints, floats and strings in turn), then saves; the time
// of a round is writes + save. The baseline puts the same keys into a plain map.
void BM_Prefs10kWritesThenSave(benchmark::State& state) {
    std::string dir = (fs::temp_directory_path() / "zdprefs-bench-XXXXXX").string();
    if (!mkdtemp(dir.data()) || !PreferenceStore::Open(dir)) {
        state.SkipWithError("cannot open a store");
        return;
    }
    const auto keys = MakeKeys();
    using Clock = std::chrono::steady_clock;
    Clock::duration writeTime{}, saveTime{}, mapTime{};
    int round = 0;
    bool saved = true;
    std::unordered_map<std::string, int> baseline;
    for (auto _ : state) {
        ++round;
        const auto t0 = Clock::now();
        for (int i = 0; i < WRITES; ++i) {
            switch (i % 3) {
                case 0:
                    PreferenceStore::SetInt(keys[i], i + round);
                    break;
                case 1:
                    PreferenceStore::SetFloat(keys[i], 0.5f * static_cast<float>(i + round));
                    break;
                default:
                    PreferenceStore::SetString(keys[i], "value " + std::to_string(i + round));
                    break;
            }
        }
        const auto t1 = Clock::now();
        saved = PreferenceStore::Save() && saved;
        const auto t2 = Clock::now();
        for (int i = 0; i < WRITES; ++i) baseline[keys[i]] = i + round;
        benchmark::DoNotOptimize(baseline);
        const auto t3 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        writeTime += t1 - t0;
        saveTime += t2 - t1;
        mapTime += t3 - t2;
    }
    PreferenceStore::Close();
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (!saved) state.SkipWithError("a save failed");
    const double rounds = static_cast<double>(state.iterations());
    state.counters["us_per_write"] = Microseconds(writeTime) / (rounds * WRITES);
    state.counters["save_ms"] = Microseconds(saveTime) / rounds / 1000.0;
    state.counters["write_vs_map"] = Microseconds(writeTime) / Microseconds(mapTime);
}

}  // namespace

BENCHMARK(BM_Prefs10kWritesThenSave)->Unit(benchmark::kMillisecond)->UseManualTime();
