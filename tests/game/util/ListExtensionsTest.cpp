/*
 * Checks the list helpers on small vectors whose results can be worked out by hand: index
 * handling, stack and set operations, then random choices. Empty or unusable input gives a default
 * value, which is 0 for these integer lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/base/Random.h"
#include "game/util/ListExtensions.h"

namespace {

using V = std::vector<int>;

TEST(ListExtensions, IndicesStackAndSetOperations) {
    const V five{10, 20, 30, 40, 50};
    struct Case {
        int index, wrapped, clamped;
    };
    // Wrapping counts from the end for negative indices: -6 over five items lands on 4, and 12
    // lands on 2. Clamping stops at 0 or 4.
    for (Case c :
         {Case{-1, 4, 0}, Case{0, 0, 0}, Case{4, 4, 4}, Case{5, 0, 4}, Case{-6, 4, 0}, Case{12, 2, 4}}) {
        EXPECT_EQ(ListExtensions::WrapIndex(five, c.index), c.wrapped) << c.index;
        EXPECT_EQ(ListExtensions::ClampIndex(five, c.index), c.clamped) << c.index;
    }
    // An empty list has no size to wrap by, so the result is 0, which is not a valid index into
    // it.
    EXPECT_EQ(ListExtensions::WrapIndex(V{}, 3), 0);

    V list{1, 2, 2, 3, 1};
    ListExtensions::RemoveDuplicates(list);
    EXPECT_EQ(list, (V{1, 2, 3}));
    ListExtensions::Unshift(list, 0);
    ListExtensions::Push(list, 4);
    EXPECT_EQ(ListExtensions::Pop(list), 4);
    EXPECT_EQ(ListExtensions::LastItem(list), 3);
    V empty;
    EXPECT_EQ(ListExtensions::Pop(empty), 0) << "empty lists give the default value";

    V a{1, 2}, b{3};
    EXPECT_EQ(ListExtensions::Concatenate(a, b), (V{1, 2, 3}));
    ListExtensions::ConcatAndClear(a, b);
    EXPECT_EQ(a, (V{1, 2, 3}));
    EXPECT_TRUE(b.empty());
    // Passing the same list twice needs its own case, because clearing the second would also empty
    // the first.
    ListExtensions::ConcatAndClear(a, a);
    EXPECT_EQ(a, (V{1, 2, 3})) << "a list concatenated with itself is left alone";
    ListExtensions::Fill(a, 7, 2);
    EXPECT_EQ(a, (V{7, 7}));
    EXPECT_TRUE(ListExtensions::AreAllItemsValid(std::vector<const char*>{"x", "y"}));
    EXPECT_FALSE(ListExtensions::AreAllItemsValid(std::vector<const char*>{"x", nullptr}));
}

TEST(ListExtensions, RandomChoicesHonourExclusionsAndWeights) {
    // A fixed seed makes the draws repeatable, so the checks that 1 and 3 both turn up cannot fail
    // by chance.
    eng::Random::InitState(7);
    const V list{1, 2, 3};
    bool sawOne = false, sawThree = false;
    for (int i = 0; i < 200; ++i) {
        int x = ListExtensions::GetRandomExcluding(list, 2);
        EXPECT_NE(x, 2);
        int w = ListExtensions::GetRandomWithWeights(list, {1.0f, 0.0f, 3.0f});
        EXPECT_NE(w, 2) << "a zero weight never comes up";
        sawOne |= w == 1;
        sawThree |= w == 3;
    }
    EXPECT_TRUE(sawOne && sawThree);
    // Nothing is left after the exclusion. Zero is not in either list, so it cannot be mistaken
    // for a pick.
    EXPECT_EQ(ListExtensions::GetRandomExcluding(V{2, 2}, 2), 0);
    EXPECT_EQ(ListExtensions::GetRandomWithWeights(list, {0.0f, -1.0f}), 0);
    V shuffled{1, 2, 3, 4, 5, 6};
    ListExtensions::Shuffle(shuffled);
    // Sorting shows that no item was lost or doubled; it does not show that the order changed.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (V{1, 2, 3, 4, 5, 6}));
}

}  // namespace
