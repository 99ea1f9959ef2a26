#include "engine/physics/ChunkPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace eng::physics_detail {
namespace {

// Elements are distinct, aligned, writable in full and owned; chunks are taken only when every
// chunk is full and given back as they empty, keeping one spare.
TEST(ChunkPoolTest, GrowsWithUseAndGivesBackEmptiedChunksKeepingOne) {
    ChunkPool pool(200, 8);
    EXPECT_EQ(pool.ElementSize(), 208u);
    std::vector<void*> held;
    std::set<void*> seen;
    for (int i = 0; i < 30; ++i) {
        void* p = pool.Allocate();
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        std::memset(p, 0xAB, pool.ElementSize());
        EXPECT_TRUE(seen.insert(p).second);
        EXPECT_TRUE(pool.Owns(p));
        held.push_back(p);
    }
    EXPECT_EQ(pool.Chunks(), 4u);  // 30 elements of 8 a chunk
    int outside = 0;
    EXPECT_FALSE(pool.Owns(&outside));

    // Handing back all but one: the emptied chunks go, but one empty one stays for the next rise.
    for (size_t i = 1; i < held.size(); ++i) pool.Free(held[i]);
    EXPECT_EQ(pool.Used(), 1u);
    EXPECT_EQ(pool.Chunks(), 2u);
    EXPECT_EQ(pool.PeakChunks(), 4u);
    EXPECT_TRUE(pool.Owns(held[0]));

    // Freed elements are used again before a new chunk is taken.
    held.resize(1);
    for (int i = 0; i < 15; ++i) held.push_back(pool.Allocate());
    EXPECT_EQ(pool.Chunks(), 2u);
    held.push_back(pool.Allocate());
    EXPECT_EQ(pool.Chunks(), 3u);
    for (void* p : held) pool.Free(p);
    EXPECT_EQ(pool.Used(), 0u);
    EXPECT_EQ(pool.Chunks(), 1u);
}

}  // namespace
}  // namespace eng::physics_detail
