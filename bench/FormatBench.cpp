// Number texts the HUD rewrites every frame: thousands separators, a content pattern and a
// composite format, against snprintf of the same number as the baseline.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/base/Format.h"

using namespace eng;

namespace {

void BM_SnprintfBaseline(benchmark::State& state) {
    int64_t v = 1234567;
    char buf[32];
    for (auto _ : state) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v++));
        benchmark::DoNotOptimize(buf);
    }
}
BENCHMARK(BM_SnprintfBaseline);

void BM_FormatThousands(benchmark::State& state) {
    int64_t v = 1234567;
    for (auto _ : state) benchmark::DoNotOptimize(Format::Thousands(v++));
}
BENCHMARK(BM_FormatThousands);

void BM_FormatPattern(benchmark::State& state) {
    double v = 1234.5;
    for (auto _ : state) benchmark::DoNotOptimize(Format::Pattern(v += 0.25, "#,##0.0"));
}
BENCHMARK(BM_FormatPattern);

void BM_FormatCompose(benchmark::State& state) {
    float ms = 16.6f;
    for (auto _ : state)
        benchmark::DoNotOptimize(Format::Compose("{0:0.0} ms ({1:0.} fps)", {ms, 1000.0f / ms}));
}
BENCHMARK(BM_FormatCompose);

}  // namespace
