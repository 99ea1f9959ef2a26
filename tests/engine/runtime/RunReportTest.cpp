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

}  // namespace
