/*
 * Checks what callers may rely on from the static Random generator: its exact sequence, which ends
 * of a range can come out, and how evenly results spread. Each test seeds it first through
 * InitState, so even the statistical bounds are checked on a repeatable run. The state is shared,
 * so adding or removing a draw shifts the values drawn after it in that test.
 */
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace eng {
namespace {

TEST(Random, SeedGivesTheSameSequenceOnEveryPlatform) {
    // The sequence itself is pinned: saved runs and replays depend on it being the same everywhere.
    Random::InitState(42);
    std::vector<uint32_t> first;
    for (int i = 0; i < 4; ++i) first.push_back(Random::NextUInt());
    const std::vector<uint32_t> pinned = {3270867926u, 1795671209u, 1924641435u, 1143034755u};
    EXPECT_EQ(first, pinned);

    Random::InitState(42);
    float a = Random::Value();
    int b = Random::Range(0, 100);
    Random::InitState(42);
    EXPECT_EQ(Random::Value(), a);
    EXPECT_EQ(Random::Range(0, 100), b);

    Random::InitState(43);
    EXPECT_NE(Random::NextUInt(), pinned[0]);
}

TEST(Random, ValueAndFloatRangeIncludeBothEnds) {
    Random::InitState(7);
    float lo = 1, hi = 0;
    double sum = 0;
    // Landing exactly on 0 or 1 is rare, so 2^26 = 67,108,864 values are drawn; far fewer could
    // miss an end and fail the equality checks below.
    const int n = 1 << 26;
    for (int i = 0; i < n; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
    }
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 1.0f);
    EXPECT_NEAR(sum / n, 0.5, 1e-3);

    for (int i = 0; i < 10000; ++i) {
        float v = Random::Range(2.0f, 5.0f);
        ASSERT_TRUE(v >= 2.0f && v <= 5.0f) << v;
        float w = Random::Range(5.0f, 2.0f);
        ASSERT_TRUE(w >= 2.0f && w <= 5.0f) << w;
    }
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, IntRangeExcludesUpperBoundAndIsUniform) {
    Random::InitState(1);
    int counts[3] = {0, 0, 0};
    const int n = 300000;
    for (int i = 0; i < n; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_TRUE(v >= 0 && v < 3) << v;
        ++counts[v];
    }
    // Each count should be near 100000; the slack of 3000 is over ten standard deviations (about
    // 258).
    for (int c : counts) EXPECT_NEAR(c, n / 3, n / 100);

    int heads = 0;
    for (int i = 0; i < 100000; ++i) heads += Random::Range(0, 2);
    EXPECT_NEAR(heads, 50000, 1000);

    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    for (int i = 0; i < 1000; ++i) {
        int v = Random::Range(-3, -1);
        ASSERT_TRUE(v == -3 || v == -2) << v;
        // The width of this range, 2^32 - 1, does not fit in an int, so range arithmetic done in
        // int would overflow.
        int w = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(w, INT_MAX);
    }
}

TEST(Random, PointsInAndOnTheUnitSphere) {
    Random::InitState(3);
    Vector3 mean;
    float maxSq = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        Vector3 p = Random::InsideUnitSphere();
        ASSERT_LE(p.SqrMagnitude(), 1.0f);
        maxSq = std::max(maxSq, p.SqrMagnitude());
        mean += p / static_cast<float>(n);
        ASSERT_NEAR(Random::OnUnitSphere().Magnitude(), 1.0f, 1e-5f);
        ASSERT_LE(Random::InsideUnitCircle().SqrMagnitude(), 1.0f);
    }
    EXPECT_LT(mean.Magnitude(), 0.02f);
    // In a uniform ball about 1.5% of the points, some 300 of 20000, have a squared radius above
    // 0.99.
    EXPECT_GT(maxSq, 0.99f);
}

}  // namespace
}  // namespace eng
