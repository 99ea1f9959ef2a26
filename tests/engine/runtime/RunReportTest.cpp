#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "engine/runtime/RunReport.h"

using eng::DurationStats;

namespace {

// The exact quantile the sorted list gives, as the run report used to compute it.
double Exact(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

TEST(DurationStats, QuantilesStayWithinHalfABinOfTheSortedList) {
    std::mt19937 rng(7);
    std::lognormal_distribution<double> frame(1.0, 0.6);  // a long tail, as frame times have
    std::vector<double> all;
    DurationStats stats;
    for (int i = 0; i < 200000; ++i) {
        double ms = frame(rng);
        if (i % 5000 == 0) ms *= 40.0;  // hitches
        all.push_back(ms);
        stats.Add(ms);
    }
    for (double q : {0.0, 0.5, 0.9, 0.99, 0.999}) {
        SCOPED_TRACE(q);
        const double exact = Exact(all, q);
        EXPECT_NEAR(stats.Quantile(q), exact, exact * 0.006);
    }
    EXPECT_EQ(stats.Quantile(1.0), *std::max_element(all.begin(), all.end()));
    EXPECT_EQ(stats.Count(), 200000);
    const auto j = nlohmann::json::parse(stats.ToJson());
    EXPECT_NEAR(j.at("p99").get<double>(), Exact(all, 0.99), Exact(all, 0.99) * 0.006);
    EXPECT_NEAR(j.at("max").get<double>(), stats.Max(), 1e-6);
}

TEST(DurationStats, EdgesOfTheRangeAndOddValues) {
    DurationStats none;
    EXPECT_EQ(none.Quantile(0.5), 0.0);
    EXPECT_EQ(none.Mean(), 0.0);
    DurationStats one;
    one.Add(3.25);
    EXPECT_EQ(one.Quantile(0.5), 3.25) << "a quantile never leaves what was seen";
    DurationStats odd;
    for (double ms : {0.0, -1.0, 1e-9, 5e9, std::nan("")}) odd.Add(ms);
    EXPECT_EQ(odd.Count(), 5);
    EXPECT_EQ(odd.Max(), 5e9);
    EXPECT_GE(odd.Quantile(0.5), 0.0);
    EXPECT_LE(odd.Quantile(0.99), 5e9);
}

// A run through towns of different sizes: memory follows the town loaded. Visits of one town are
// compared from its second visit on (the first may come before a bigger town raised the heap), so
// the cycle itself is no growth, and a town that needs more each time it comes back is.
TEST(MemoryTrack, VisitsOfOnePlaceAreComparedFromTheSecondOn) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int64_t>> visits;  // place and its memory, in order
        int revisited;
        double growth;
    };
    const std::vector<Case> cases = {
        {"a cycle of towns, the first visit of B before C's high water",
         {{"A", 100}, {"B", 150}, {"C", 300}, {"B", 250}, {"C", 300}, {"B", 250}, {"C", 301}}, 2, 1.0 / 300},
        {"a town that needs more each time",
         {{"A", 100}, {"B", 150}, {"A", 110}, {"B", 160}, {"A", 120}}, 1, 10.0 / 110},
        {"no place seen three times", {{"A", 100}, {"B", 150}, {"A", 200}}, 0, 0.0},
    };
    for (const Case& c : cases) {
        eng::MemoryTrack track;
        double t = 0.0;
        for (const auto& [place, kb] : c.visits)
            for (int i = 0; i < 3; ++i) track.Record(t += 10.0, kb - (i == 0 ? 5 : 0), place);
        const nlohmann::json j = nlohmann::json::parse(track.ToJson());
        EXPECT_EQ(j["places_revisited"].get<int>(), c.revisited) << c.name;
        if (c.revisited > 0) EXPECT_NEAR(j["growth_on_revisit"].get<double>(), c.growth, 1e-9) << c.name;
        else EXPECT_FALSE(j.contains("growth_on_revisit")) << c.name;
        EXPECT_EQ(j["samples"][0].size(), 3u) << "each sample names its place";
    }
    // Where the heap in use is known it is what is compared: resident memory that stays up after a
    // bigger town (kept by the allocator) is no leak.
    eng::MemoryTrack track;
    double t = 0.0;
    int64_t resident = 300;
    for (const char* place : {"A", "B", "A", "B", "A", "B"}) track.Record(t += 10.0, resident += 10, place, 100);
    const nlohmann::json j = nlohmann::json::parse(track.ToJson());
    EXPECT_EQ(j["revisit_measure"], "heap_in_use");
    EXPECT_DOUBLE_EQ(j["growth_on_revisit"].get<double>(), 0.0);
}

}  // namespace
