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

// A milestone save as the game makes one (a purchase: the cash, the shop's count, the level), over
// the game's own buckets, on the real disk with full syncs. The figure that matters is the main
// thread's share: packing the changed buckets and handing the write over (`main_us`, mean and
// worst), against the same save written on the main thread (`BM_GameSaveOnTheMainThread`, the
// old way: the SQLite transaction and its syncs in the frame). `write_ms` is how long the write
// takes to reach the device, on the writer thread.
#include "game/core/Umbrella.h"
#include "game/core/Zandro.h"
#include "game/core/savedata/SaveDataInterface.h"
#include "game/economy/ShopLevels.h"
#include "harness/TestEngine.h"

namespace {

void GameSave(benchmark::State& state, bool background) {
    zdtest::TestEngine engine(0.02f, false, zdtest::MakeTempDir("zdsave-bench"));
    ProjectSaveDataInterface project;
    ZDCore::SaveData::SaveDataManager store;
    store.Initialise(&project);
    ZDCore::Umbrella::Instance().InstallCore(std::make_unique<ZDCore::CoreService>(&store));
    ZDCore::Umbrella::Instance().InstallGameCore(std::make_unique<ZDCore::GameCoreService>());
    // A played-in save: usage statistics, settings, a few towns' purchases.
    for (int level = 0; level < 3; ++level)
        for (int t = 0; t < ShopLevels::UPGRADE_COUNT; ++t) ShopLevels::Record(level, static_cast<ShopUpgradeType>(t), 4);
    store.Save();
    using Clock = std::chrono::steady_clock;
    Clock::duration mainTime{}, worst{}, writeTime{};
    double now = 1000.0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const auto t0 = Clock::now();
        PreferenceStore::SetString("Resource_PLAYER_CASH", std::to_string(round));
        ShopLevels::Record(0, ShopUpgradeType::SPEED, round % 11);
        Zandro::SetLong("simple_bank_money", round);
        if (background)
            store.SaveInBackground(now += 0.1);
        else
            store.Save();
        const auto t1 = Clock::now();
        PreferenceStore::Flush();  // not the frame's: the next milestone comes seconds later
        const auto t2 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        mainTime += t1 - t0;
        worst = std::max(worst, t1 - t0);
        writeTime += t2 - t0;
    }
    ZDCore::Umbrella::Instance().Reset();
    const double rounds = static_cast<double>(state.iterations());
    state.counters["main_us"] = Microseconds(mainTime) / rounds;
    state.counters["main_worst_us"] = Microseconds(worst);
    state.counters["write_ms"] = Microseconds(writeTime) / rounds / 1000.0;
}

void BM_GameSaveOffTheMainThread(benchmark::State& state) { GameSave(state, true); }
void BM_GameSaveOnTheMainThread(benchmark::State& state) { GameSave(state, false); }

}  // namespace

BENCHMARK(BM_GameSaveOffTheMainThread)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);
BENCHMARK(BM_GameSaveOnTheMainThread)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(200);
